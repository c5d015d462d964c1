/*
 * Builds the condition as text, the year part first and the unsolved part after it, joined with
 * AND only when both are present.
 */
#include "zorva/requests/brw_rso_filter.h"

#include "platform/runtime/text.h"
#include "zorva/requests/response_state.h"

namespace zorva {
namespace {

constexpr std::string_view kYearCondition = " YEAR(A.FECHACCIDENTE) >= ";
constexpr std::string_view kAndBlanks = " AND  ";
constexpr std::size_t kFilterWidth = 199;

}  // namespace

std::string RequestFilter(std::string_view year_setting, std::string_view solved_setting,
                          int year) {
  std::string filter;
  const std::string years = rt::upper(rt::clip(year_setting));
  if (years == "S") {
    // For year 2024, "S" gives a lower bound of 2024 and "A" one of 2023; another setting adds no
    // year part, so the unsolved condition may stand alone.
    filter = std::string(kYearCondition) + std::to_string(year);
  } else if (years == "A") {
    filter = std::string(kYearCondition) + std::to_string(year - 1);
  }
  if (rt::upper(rt::clip(solved_setting)) == "S") {
    if (filter.empty()) {
      filter = " " + std::string(kUnsolvedRequestCondition);
    } else {
      filter = std::string(rt::clip(filter)) + std::string(kAndBlanks) +
               std::string(kUnsolvedRequestCondition);
    }
  }
  return std::string(rt::clip(rt::cut(filter, kFilterWidth)));
}

}  // namespace zorva
