#pragma once

#include "suite/siblings/common/module_life.h"

namespace besk {

// The module's link to the host, shared by its windows.
siblings::ModuleLife& Life();

}  // namespace besk
