// The reviewer windows' SQL condition: added to the view's own, the reviewer
// compared in upper case as one literal, and the solved requests left out
// only by the working browse.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/condition_terms.h"
#include "suite/kd70/solved_mark.h"
#include "zorva/reviewer/reviewer_filter.h"

namespace {

using zorva::ReviewerRequestFilter;
using zorva::ReviewerRequests;

constexpr const char* kUnsolved =
    " AND   NOT EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = "
    "A.CODACCIDENTE )";

TEST(ReviewerFilter, ComparesTheReviewerInUpperCaseAsOneLiteral) {
  struct FilterCase {
    const char* reviewer;
    ReviewerRequests which;
    std::string expected;
  };
  const FilterCase cases[] = {
      {"e1   ", ReviewerRequests::kOpen, std::string("+ UPPER(A.REVISOR) = 'E1'") + kUnsolved},
      {"E1", ReviewerRequests::kAll, "+ UPPER(A.REVISOR) = 'E1'"},
      {"", ReviewerRequests::kOpen, std::string("+ UPPER(A.REVISOR) = ''") + kUnsolved},
      {"o'neil", ReviewerRequests::kAll, "+ UPPER(A.REVISOR) = 'O''NEIL'"},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.reviewer);
    EXPECT_EQ(ReviewerRequestFilter(c.reviewer, c.which), c.expected);
  }
}

// The working browse's requests are found by the data module's solved mark,
// which a view adds where the condition (past its leading "+") has the
// unsolved clause as an AND-ed part.
TEST(ReviewerFilter, TheOpenRequestsCarryTheClauseTheDataModuleMarks) {
  const std::string open = ReviewerRequestFilter("o'neil", ReviewerRequests::kOpen);
  ASSERT_TRUE(open.starts_with('+'));
  EXPECT_TRUE(data::has_conjunct(open.substr(1), kd70::kUnsolvedClause));
  EXPECT_FALSE(data::has_conjunct(ReviewerRequestFilter("o'neil", ReviewerRequests::kAll).substr(1),
                                  kd70::kUnsolvedClause));
}

}  // namespace
