/*
 * Builds the SQL condition that picks one reviewer's requests: the code is trimmed, put in upper
 * case and written as a literal, the unsolved condition follows for open requests, and the whole
 * is cut to a fixed width.
 */
#include "zorva/reviewer/reviewer_filter.h"

#include "platform/runtime/text.h"
#include "zorva/module/suite_services.h"
#include "zorva/requests/response_state.h"

namespace zorva {
namespace {

constexpr std::string_view kReviewerCondition = "+ UPPER(A.REVISOR) = ";
constexpr std::string_view kAndBlanks = " AND   ";
constexpr std::size_t kFilterWidth = 999;

}  // namespace

std::string ReviewerRequestFilter(std::string_view reviewer, ReviewerRequests which) {
  std::string filter =
      std::string(kReviewerCondition) + drav::FNSQLFMT(rt::upper(rt::clip(reviewer)));
  if (which == ReviewerRequests::kOpen) {
    filter += std::string(kAndBlanks) + std::string(kUnsolvedRequestCondition);
  }
  return std::string(rt::clip(rt::cut(filter, kFilterWidth)));
}

}  // namespace zorva
