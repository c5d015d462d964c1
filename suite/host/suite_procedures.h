#pragma once

#include <string_view>

#include "platform/runtime/threads.h"

namespace host {

// The sibling modules' window procedures by their exported names
// ("PEX:SLCEMP", "BESK:WINCLALI" for WINCLAL with "I"), compared ignoring
// case; an empty procedure when the name is not one of them.
rt::Procedure SuiteProcedure(std::string_view name);

}  // namespace host
