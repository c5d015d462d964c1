#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/clock_time.h"
#include "platform/runtime/date.h"

namespace zorva {

// The name a new request's document gets while it is typed: the documents'
// folder as it stands (its trailing separator is part of it), the request's
// date as yyyymmdd and time as hhmmss, the client, the application, a point
// and the support type's suffix, each text without trailing blanks. A request
// without a time counts as 000000.
std::string AutomaticDocumentName(std::string_view folder, rt::Date date, rt::ClockTime time,
                                  std::string_view client, std::string_view application,
                                  std::string_view suffix);

}  // namespace zorva
