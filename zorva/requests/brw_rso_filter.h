#pragma once

#include <string>
#include <string_view>

namespace zorva {

// The request browse's SQL condition from its two settings, rebuilt at every
// refill: `year_setting` "S" keeps the requests of `year` and later, "A"
// those of the year before too; `solved_setting` "S" drops the requests
// that have a final response. Both are read without trailing blanks and in
// any case. Empty when neither applies.
std::string RequestFilter(std::string_view year_setting, std::string_view solved_setting, int year);

}  // namespace zorva
