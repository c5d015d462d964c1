#pragma once

#include <string>
#include <string_view>

namespace zorva {

// Which requests of a reviewer a reviewer window lists.
enum class ReviewerRequests { kOpen, kAll };

// The reviewer windows' SQL condition, added to the request view's own: the
// requests whose reviewer, in upper case, is `reviewer` (read without
// trailing blanks and in any case), and for kOpen only those without a final
// response. A blank reviewer picks the requests without one.
std::string ReviewerRequestFilter(std::string_view reviewer, ReviewerRequests which);

}  // namespace zorva
