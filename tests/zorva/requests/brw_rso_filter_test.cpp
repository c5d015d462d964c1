// The request browse's SQL condition from its two settings.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/condition_terms.h"
#include "suite/kd70/solved_mark.h"
#include "zorva/requests/brw_rso_filter.h"
#include "zorva/requests/response_state.h"

namespace {

const std::string kNotExists =
    "NOT EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = "
    "A.CODACCIDENTE )";

struct FilterCase {
  const char* years;
  const char* solved;
  std::string expected;
};

TEST(BrwRsoFilter, FollowsBothSettingsWithTheirExactBlanks) {
  const FilterCase cases[] = {
      {"S", "S", " YEAR(A.FECHACCIDENTE) >= 2026 AND  " + kNotExists},
      {"S   ", "s", " YEAR(A.FECHACCIDENTE) >= 2026 AND  " + kNotExists},
      {"a", "S", " YEAR(A.FECHACCIDENTE) >= 2025 AND  " + kNotExists},
      {"A", "N", " YEAR(A.FECHACCIDENTE) >= 2025"},
      {"S", "", " YEAR(A.FECHACCIDENTE) >= 2026"},
      {"N", "S", " " + kNotExists},
      {"", "S  ", " " + kNotExists},
      {"N", "N", ""},
      {"SA", "SI", ""},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.years + "' '" + c.solved + "'");
    EXPECT_EQ(zorva::RequestFilter(c.years, c.solved, 2026), c.expected);
  }
  EXPECT_EQ(std::string(zorva::kUnsolvedRequestCondition), kNotExists);
}

// The data module finds the unsolved requests by their solved mark where a
// condition has its clause as an AND-ed part: every filter that leaves the
// solved requests out has it, the others have not.
TEST(BrwRsoFilter, TheUnsolvedFiltersCarryTheClauseTheDataModuleMarks) {
  for (const char* years : {"S", "A", "N"}) {
    SCOPED_TRACE(years);
    EXPECT_TRUE(data::has_conjunct(zorva::RequestFilter(years, "S", 2026), kd70::kUnsolvedClause));
    EXPECT_FALSE(data::has_conjunct(zorva::RequestFilter(years, "N", 2026), kd70::kUnsolvedClause));
  }
}

}  // namespace
