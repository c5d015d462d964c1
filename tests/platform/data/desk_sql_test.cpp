/*
 * Runs the browses' SQL conditions and statements against real tables and checks which rows come
 * back. The fixture adds four requests and four responses, and the tests read them through
 * data::View, either with a condition and Forward() or with a whole statement, Execute() and
 * Next(). Rows arrive in the shared buffers RSO() and RSOS(), so values have to be picked up
 * before the next row or insert overwrites them.
 */
#include <gtest/gtest.h>

#include "platform/data/view.h"
#include "tests/platform/data/desk_tables.h"

namespace {

using data::Level;
using desk::requests;
using desk::responses;
using desk::RSO;
using desk::RSOS;

// The conditions exactly as the browses build them.
constexpr const char* kOpenThisYear =
    " YEAR(A.FECHACCIDENTE) >= 2026 AND  NOT EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA "
    "= 1 AND CODACCIDENTE = A.CODACCIDENTE )";
constexpr const char* kOpenOnly =
    " NOT EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = "
    "A.CODACCIDENTE )";
// The leading + asks the view to keep its own condition and add this one; substr(1) cuts it off to
// test the replacing form.
constexpr const char* kReviewersOpen =
    "+ UPPER(A.REVISOR) = 'E07' AND   NOT EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 "
    "AND CODACCIDENTE = A.CODACCIDENTE )";

class DeskSql : public desk::DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    add_request(3, 2025, 12, 31, 100, "E07", 1);  // last year, open
    add_request(7, 2026, 1, 1, 100, "e07", 1);    // solved by its third response
    add_request(8, 2026, 2, 1, 100, "E07", 1);    // waiting for the client
    add_request(9, 2026, 3, 1, 100, "F01", 1);    // no response yet
    add_response(7, 1, "3");
    add_response(7, 2, "3");
    add_response(7, 3, "1");
    add_response(8, 1, "2");
  }

  std::vector<int32_t> listed(data::View& view) {
    std::vector<int32_t> numbers;
    // With no bookmark the read starts at the first row, and it takes at most 100. The number is
    // copied in the callback because the buffer is reused for the next row.
    EXPECT_EQ(view.Forward(nullptr, 100,
                           [&](const data::Bookmark&) { numbers.push_back(RSO().CODACCIDENTE); }),
              Level::kBenign)
        << data::last_error().engine_text << " " << data::last_error().sql;
    return numbers;
  }
};

TEST_P(DeskSql, YearAndSolvedConditionsRunAsWritten) {
  data::View view(requests());
  view.SetCondition(kOpenThisYear);
  // Request 3 falls out by its year and 7 because its third response has state 1. Request 8 has
  // just a state 2 and 9 has no response, so both count as open.
  EXPECT_EQ(listed(view), (std::vector<int32_t>{8, 9}));

  // Deleting the final response opens the request again.
  responses().Clear();
  RSOS().CODACCIDENTE = 7;
  RSOS().CNS = 3;
  ASSERT_EQ(responses().Delete(), Level::kBenign);
  EXPECT_EQ(listed(view), (std::vector<int32_t>{7, 8, 9}));

  view.SetCondition(kOpenOnly);
  EXPECT_EQ(listed(view), (std::vector<int32_t>{3, 7, 8, 9}));
  view.SetCondition("");
  EXPECT_EQ(listed(view), (std::vector<int32_t>{3, 7, 8, 9}));
  EXPECT_TRUE(reporter.reports.empty());
}

TEST_P(DeskSql, PlusAddsToTheViewsOwnConditionAndPlainTextReplacesIt) {
  data::View view(requests());
  view.SetOwnCondition(" YEAR(A.FECHACCIDENTE) >= 2026");
  view.SetCondition(kReviewersOpen);
  // Both conditions apply: 3 fails the year, 7 is solved and 9 has another reviewer. Without the +
  // the year test is gone, so 3 comes back below.
  EXPECT_EQ(listed(view), (std::vector<int32_t>{8}));
  view.SetCondition(std::string(kReviewersOpen).substr(1));
  EXPECT_EQ(listed(view), (std::vector<int32_t>{3, 8}));
}

TEST_P(DeskSql, UpperKnowsAccentedLetters) {
  add_request(30, 2026, 5, 1, 100, "ñandú", 1);
  data::View view(requests());
  view.SetCondition("UPPER(A.REVISOR) = 'ÑANDÚ'");
  EXPECT_EQ(listed(view), (std::vector<int32_t>{30}));
  // Request 7 was stored as e07, so it is found through the folding to upper case.
  view.SetCondition("UPPER(A.REVISOR) = 'E07'");
  EXPECT_EQ(listed(view), (std::vector<int32_t>{3, 7, 8}));
}

TEST_P(DeskSql, TextColumnsCompareWithIntegersBothWays) {
  // INDDEFINTIVA holds text, yet the conditions compare it with an integer. The four spellings
  // cover = and <> with the column on either side, and each must find the one response with state
  // 1: request 7, number 3, noted as 7 * 10 + 3 = 73.
  const char* conditions[] = {
      "A.INDDEFINTIVA = 1",
      "1 = A.INDDEFINTIVA",
      "NOT (A.INDDEFINTIVA <> 1)",
      "NOT (1 <> A.INDDEFINTIVA)",
  };
  data::View view(responses());
  for (const char* condition : conditions) {
    SCOPED_TRACE(condition);
    view.SetCondition(condition);
    std::vector<int32_t> found;
    ASSERT_EQ(view.Forward(nullptr, 10,
                           [&](const data::Bookmark&) {
                             found.push_back(RSOS().CODACCIDENTE * 10 + RSOS().CNS);
                           }),
              Level::kBenign)
        << data::last_error().engine_text;
    EXPECT_EQ(found, (std::vector<int32_t>{73}));
  }
}

TEST_P(DeskSql, SolvedTestKeepsTheResponseIndex) {
  if (!on_postgres()) {
    GTEST_SKIP() << "the operators and their plans are PostgreSQL's";
  }
  // With so few rows the planner would tend to choose a sequential scan. Discouraging that makes
  // the plan show whether the index can serve this comparison.
  exec("SET enable_seqscan = off");
  auto explain = connection().prepare(
      "EXPLAIN SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = 7");
  ASSERT_TRUE(explain);
  std::string plan;
  while (explain->step() == sqldb::StepResult::kRow) {
    plan += std::string(explain->column_text(0)) + "\n";
  }
  EXPECT_NE(plan.find("rsos_estado"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("zorva_text_eq_int"), std::string::npos) << plan;
}

TEST_P(DeskSql, YearReadsTimestampsToo) {
  // The fixture's requests were inserted with this column cleared, so 20 alone can match. The
  // column is one timestamp fed by a date and a time member.
  requests().Clear();
  RSO().CODACCIDENTE = 20;
  RSO().FECHA_REQUERIMIENTO_DATE = rt::Date::from_ymd(2024, 7, 1).value();
  RSO().FECHA_REQUERIMIENTO_TIME = rt::ClockTime::from_hms(8, 0, 0).value();
  ASSERT_EQ(requests().Insert(), Level::kBenign);
  data::View view(requests());
  view.SetCondition("YEAR(A.FECHA_REQUERIMIENTO) = 2024");
  EXPECT_EQ(listed(view), (std::vector<int32_t>{20}));
}

TEST_P(DeskSql, NumberingStatementFillsTheBufferByColumnName) {
  responses().Clear();
  RSOS().CODACCIDENTE = 7;
  RSOS().CNS = 4;
  RSOS().FECHA_RTA_DATE = rt::Date::from_ymd(2026, 4, 5).value();
  RSOS().FECHA_RTA_TIME = rt::ClockTime::from_hms(10, 11, 12, 13).value();
  RSOS().CODDOCTO = ".\\7E074.doc";
  ASSERT_EQ(responses().Insert(), Level::kBenign);

  data::View view(responses());
  ASSERT_EQ(view.Execute("SELECT * FROM RSOS  WHERE  RSOS.CODACCIDENTE = 7 ORDER BY RSOS.CNS"),
            Level::kBenign)
      << data::last_error().engine_text;
  std::vector<int32_t> numbers;
  std::string last_state;
  // Next() loads one row into RSOS() and answers kNotify at the end, leaving the last row,
  // response 4, in the buffer. Responses 1 to 3 were stored without date or document, so the
  // checks below show that row 4 was read back in full.
  while (view.Next() == Level::kBenign) {
    numbers.push_back(RSOS().CNS);
    last_state = RSOS().INDDEFINTIVA.str();
  }
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(RSOS().FECHA_RTA_DATE, rt::Date::from_ymd(2026, 4, 5).value());
  EXPECT_EQ(RSOS().FECHA_RTA_TIME, rt::ClockTime::from_hms(10, 11, 12, 13).value());
  EXPECT_EQ(RSOS().CODDOCTO, ".\\7E074.doc");
  EXPECT_EQ(view.Next(), Level::kNotify);

  // No rows: the buffer keeps its values.
  ASSERT_EQ(view.Execute("SELECT * FROM RSOS  WHERE  RSOS.CODACCIDENTE = 99 ORDER BY RSOS.CNS"),
            Level::kBenign);
  EXPECT_EQ(view.Next(), Level::kNotify);
  EXPECT_EQ(RSOS().CNS, 4);
}

TEST_P(DeskSql, FailingStatementLeavesTheEnginesErrorForTheCaller) {
  data::View view(responses());
  const std::string sql = "SELECT * FROM RSOS  WHERE  RSOS.NOSUCH = 7 ORDER BY RSOS.CNS";
  EXPECT_EQ(view.Execute(sql), Level::kFatal);
  const auto& e = data::last_error();
  EXPECT_EQ(e.file, "RSOS");
  EXPECT_EQ(e.code, data::ErrorCode::kDatabase);
  EXPECT_FALSE(e.engine_code.empty());
  EXPECT_FALSE(e.engine_text.empty());
  EXPECT_EQ(e.sql, sql);
  // After a failed Execute() there is no row to fetch. The reporter has heard nothing either: the
  // caller decides what to do with the error.
  EXPECT_EQ(view.Next(), Level::kNotify);
  EXPECT_TRUE(reporter.reports.empty());
}

ZORVA_ON_BOTH_ENGINES(DeskSql);

}  // namespace
