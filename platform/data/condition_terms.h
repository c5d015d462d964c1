#pragma once

#include <string_view>

namespace data {

// True when `clause` is, exactly, one of the parts that AND joins at the
// outer level of `condition` (SQL the program wrote), so that no row meets
// the condition without meeting the clause. A condition whose outer level
// holds OR, BETWEEN or CASE, a comment, or an unclosed quote or bracket is
// not taken apart: false.
bool has_conjunct(std::string_view condition, std::string_view clause);

}  // namespace data
