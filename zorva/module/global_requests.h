#pragma once

#include "platform/appkit/request.h"

namespace zorva {

// The data module's GlobalRequest and GlobalResponse of the calling thread,
// as the class library's windows take their request and leave their response.
appkit::RequestChannel& GlobalRequests();

}  // namespace zorva
