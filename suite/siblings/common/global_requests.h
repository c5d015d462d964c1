#pragma once

#include "platform/appkit/request.h"

namespace siblings {

// The suite's per-thread GlobalRequest and GlobalResponse as the class
// library's windows read and answer them, so a form's lookup sees what the
// form asked and the form sees what the lookup answered.
appkit::RequestChannel& GlobalRequests();

}  // namespace siblings
