#include "suite/kd70/desk_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/kd70/schema.h"
#include "tests/suite/kd70/desk_database_test.h"
#include "tests/support/db/engine_test.h"

namespace {

using kd70::DeskReport;
using kd70::ReportFilters;
using kd70::ReportRow;

// The desk of the fixture. The period asked is Monday 2025-12-29 to Sunday
// 2026-01-11: two weeks across the year's turn, parts of two months.
//
// Requests: number, received, client, application, reviewer, support type.
//  1  2025-12-20 09:00:00        C1 A1 ANA S1
//  2  2025-12-31 23:59:59        C1 A2 BEN S2   the year's last second
//  3  2026-01-04 23:59:59 (Sun)  C2 A1 ANA S2   never solved
//  4  2026-01-05 00:00:00 (Mon)  C2 A1 BEN S1   the second week's midnight
//  5  2026-01-11 23:59:59        C1 A1 ANA S2   no response: never solved
//  6  2026-01-12 00:00:00        C1 A1 ANA S1   after the period
//  7  2025-12-01 10:00:00        C2 A2 ANA S2   solved before the period
//  8  2025-12-10 10:00:00        C1 A1 BEN S1
// Responses: request#number, recorded, state, minutes, solver, solution type.
//  1#1  2025-12-22 10:00:00  3  30  ANA  Directa       before the period
//  1#2  2025-12-30 08:00:00  1  45  ANA  Directa       first final
//  2#1  2026-01-01 00:00:00  1   0  BEN  Modificacion  first final at the year's turn
//  2#2  2026-01-02 10:00:00  1  15  ANA  Directa       a later final
//  3#1  2026-01-05 00:00:00  2  20  BEN  Propuesta
//  4#1  2026-01-06 12:00:00  1  60  BEN  Directa       first final
//  6#1  2026-01-12 01:00:00  1  99  ANA  Directa       after the period
//  7#1  2025-12-15 10:00:00  1  10  ANA  Directa       before the period
//  8#1  2025-12-28 23:59:59  3   5  BEN  Directa       a second before the period
//  8#2  2026-01-08 09:30:00  1   0  BEN  Directa       first final
//
// In the period: 1#2, 2#1, 2#2, 3#1, 4#1, 8#2 = 140 minutes, 6 responses, 2
// without minutes. Open when the period starts: 1 and 8 (7 was solved), so 2.
// Seconds to the first final response: 1: 860400 (239 h), 2: 1, 4: 129600
// (36 h), 8: 2503800 (695.5 h).
constexpr const char* kFixture[] = {
    "INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, IDTERCERO, IDAPLICATIVO, REVISOR, COD_SOPORTE, "
    "FECHA_REQUERIMIENTO) VALUES "
    "(1, '2025-12-20', 'C1', 'A1', 'ANA', 'S1', '2025-12-20 09:00:00.00'),"
    "(2, '2025-12-31', 'C1', 'A2', 'BEN', 'S2', '2025-12-31 23:59:59.00'),"
    "(3, '2026-01-04', 'C2', 'A1', 'ANA', 'S2', '2026-01-04 23:59:59.00'),"
    "(4, '2026-01-05', 'C2', 'A1', 'BEN', 'S1', '2026-01-05 00:00:00.00'),"
    "(5, '2026-01-11', 'C1', 'A1', 'ANA', 'S2', '2026-01-11 23:59:59.00'),"
    "(6, '2026-01-12', 'C1', 'A1', 'ANA', 'S1', '2026-01-12 00:00:00.00'),"
    "(7, '2025-12-01', 'C2', 'A2', 'ANA', 'S2', '2025-12-01 10:00:00.00'),"
    "(8, '2025-12-10', 'C1', 'A1', 'BEN', 'S1', '2025-12-10 10:00:00.00')",
    "INSERT INTO RSOS (CODACCIDENTE, CNS, FECHA_RTA, INDDEFINTIVA, TIEMPO, IDFUNCIONARIO, "
    "TPSOLUCION) VALUES "
    "(1, 1, '2025-12-22 10:00:00.00', '3', 30, 'ANA', 'Directa'),"
    "(1, 2, '2025-12-30 08:00:00.00', '1', 45, 'ANA', 'Directa'),"
    "(2, 1, '2026-01-01 00:00:00.00', '1', 0, 'BEN', 'Modificacion'),"
    "(2, 2, '2026-01-02 10:00:00.00', '1', 15, 'ANA', 'Directa'),"
    "(3, 1, '2026-01-05 00:00:00.00', '2', 20, 'BEN', 'Propuesta'),"
    "(4, 1, '2026-01-06 12:00:00.00', '1', 60, 'BEN', 'Directa'),"
    "(6, 1, '2026-01-12 01:00:00.00', '1', 99, 'ANA', 'Directa'),"
    "(7, 1, '2025-12-15 10:00:00.00', '1', 10, 'ANA', 'Directa'),"
    "(8, 1, '2025-12-28 23:59:59.00', '3', 5, 'BEN', 'Directa'),"
    "(8, 2, '2026-01-08 09:30:00.00', '1', 0, 'BEN', 'Directa')",
};

struct Case {
  const char* name;
  DeskReport report;
  ReportFilters filters;
  std::vector<ReportRow> rows;
  ReportRow total;
};

ReportFilters Period(std::string client = "", std::string reviewer = "") {
  ReportFilters filters;
  filters.from = *rt::Date::from_ymd(2025, 12, 29);
  filters.to = *rt::Date::from_ymd(2026, 1, 11);
  filters.client = std::move(client);
  filters.reviewer = std::move(reviewer);
  return filters;
}

ReportFilters EmptyYear() {
  ReportFilters filters;
  filters.from = *rt::Date::from_ymd(2020, 1, 1);
  filters.to = *rt::Date::from_ymd(2020, 12, 31);
  return filters;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // minutes, responses, responses without minutes; most minutes first
      {"EffortBySolver",
       DeskReport::kEffortBySolver,
       Period(),
       {{"BEN", {80, 4, 2}}, {"ANA", {60, 2, 0}}},
       {"", {140, 6, 2}}},
      {"EffortByClient",
       DeskReport::kEffortByClient,
       Period(),
       {{"C2", {80, 2, 0}}, {"C1", {60, 4, 2}}},
       {"", {140, 6, 2}}},
      {"EffortByApplication",
       DeskReport::kEffortByApplication,
       Period(),
       {{"A1", {125, 4, 1}}, {"A2", {15, 2, 1}}},
       {"", {140, 6, 2}}},
      {"EffortBySupportType",
       DeskReport::kEffortBySupportType,
       Period(),
       {{"S1", {105, 3, 1}}, {"S2", {35, 3, 1}}},
       {"", {140, 6, 2}}},
      {"EffortBySolutionType",
       DeskReport::kEffortBySolutionType,
       Period(),
       {{"Directa", {120, 4, 1}}, {"Propuesta", {20, 1, 0}}, {"Modificacion", {0, 1, 1}}},
       {"", {140, 6, 2}}},
      {"EffortOfOneClient",
       DeskReport::kEffortBySolver,
       Period("C2"),
       {{"BEN", {80, 2, 0}}},
       {"", {80, 2, 0}}},
      // opened, solved, open at the period's end; the Sunday's last second is
      // the first week's, the Monday's midnight the second's
      {"OutcomeByWeek",
       DeskReport::kOutcomeByWeek,
       Period(),
       {{"2025-12-29", {2, 2, 2}}, {"2026-01-05", {2, 2, 2}}},
       {"", {4, 4, 2}}},
      // request 2's final response at midnight of the new year is January's
      {"OutcomeByMonth",
       DeskReport::kOutcomeByMonth,
       Period(),
       {{"2025-12-01", {1, 1, 2}}, {"2026-01-01", {3, 3, 2}}},
       {"", {4, 4, 2}}},
      // BEN's requests: 8 open at the start; 2 opened in December, 4 in January
      {"OutcomeOfOneReviewer",
       DeskReport::kOutcomeByMonth,
       Period("", "BEN"),
       {{"2025-12-01", {1, 0, 2}}, {"2026-01-01", {1, 3, 0}}},
       {"", {2, 3, 0}}},
      // solved, median and 90th percentile in seconds; most solved first
      {"SolveTimeByReviewer",
       DeskReport::kSolveTimeByReviewer,
       Period(),
       {{"BEN", {3, 129600, 2028960}}, {"ANA", {1, 860400, 860400}}},
       {"", {4, 495000, 2010780}}},
      {"SolveTimeBySupportType",
       DeskReport::kSolveTimeBySupportType,
       Period(),
       {{"S1", {3, 860400, 2175120}}, {"S2", {1, 1, 1}}},
       {"", {4, 495000, 2010780}}},
      {"EffortOfAYearWithoutResponses",
       DeskReport::kEffortBySolver,
       EmptyYear(),
       {},
       {"", {0, 0, 0}}},
      {"OutcomeOfAYearWithoutRequests",
       DeskReport::kOutcomeByWeek,
       EmptyYear(),
       {},
       {"", {0, 0, 0}}},
      {"SolveTimeOfAYearWithoutSolutions",
       DeskReport::kSolveTimeByReviewer,
       EmptyYear(),
       {},
       {"", {0, 0, 0}}},
  };
  return cases;
}

class DeskReports : public kd70_test::DeskDatabaseTest {
 protected:
  void SetUp() override {
    DeskDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    for (const char* sql : kFixture) {
      exec(sql);
    }
  }
};

TEST_P(DeskReports, EachReportSumsTheFixtureAsWorkedOutBesideIt) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const kd70::ReportResult result = kd70::RunReport(connection(), c.report, c.filters);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.rows, c.rows);
    EXPECT_EQ(result.total, c.total);
  }
}

// Two requests beyond the fixture, each a case a report must count once:
//  9  2026-01-07 10:00:00  C2 A2 BEN S2  its final response 9#1 dated
//     2025-12-27, before it was received (its reception date moved later):
//     received in the period, never solved in it, not open when it starts
// 10  2026-01-02 08:00:00  C1 A1 ANA S1  two final responses, 10#1 and 10#2,
//     at the same second, 2026-01-03 09:00:00 (90000 s): solved once
TEST_P(DeskReports, AnAnswerBeforeTheReceptionAndTwoFinalAnswersAtOneTimeCountOnce) {
  exec(
      "INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, IDTERCERO, IDAPLICATIVO, REVISOR, "
      "COD_SOPORTE, FECHA_REQUERIMIENTO) VALUES "
      "(9, '2026-01-07', 'C2', 'A2', 'BEN', 'S2', '2026-01-07 10:00:00.00'),"
      "(10, '2026-01-02', 'C1', 'A1', 'ANA', 'S1', '2026-01-02 08:00:00.00')");
  exec(
      "INSERT INTO RSOS (CODACCIDENTE, CNS, FECHA_RTA, INDDEFINTIVA, TIEMPO, IDFUNCIONARIO, "
      "TPSOLUCION) VALUES "
      "(9, 1, '2025-12-27 12:00:00.00', '1', 10, 'BEN', 'Directa'),"
      "(10, 1, '2026-01-03 09:00:00.00', '1', 5, 'ANA', 'Directa'),"
      "(10, 2, '2026-01-03 09:00:00.00', '1', 5, 'ANA', 'Directa')");
  const std::vector<Case> cases = {
      {"OutcomeByWeek",
       DeskReport::kOutcomeByWeek,
       Period(),
       {{"2025-12-29", {3, 3, 2}}, {"2026-01-05", {3, 2, 3}}},
       {"", {6, 5, 3}}},
      {"OutcomeOfOneReviewer",
       DeskReport::kOutcomeByMonth,
       Period("", "BEN"),
       {{"2025-12-01", {1, 0, 2}}, {"2026-01-01", {2, 3, 1}}},
       {"", {3, 3, 1}}},
      // durations 1, 90000, 129600, 860400, 2503800 s; ANA's 90000 and 860400
      {"SolveTimeByReviewer",
       DeskReport::kSolveTimeByReviewer,
       Period(),
       {{"BEN", {3, 129600, 2028960}}, {"ANA", {2, 475200, 783360}}},
       {"", {5, 129600, 1846440}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kd70::ReportResult result = kd70::RunReport(connection(), c.report, c.filters);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.rows, c.rows);
    EXPECT_EQ(result.total, c.total);
  }
}

TEST_P(DeskReports, FilterValuesAreBoundNeverWrittenIntoTheStatement) {
  ReportFilters filters = Period("C1' OR '1' = '1");
  const kd70::ReportStatement statement =
      kd70::ReportSql(DeskReport::kEffortBySolver, filters, engine());
  EXPECT_EQ(statement.sql.find("C1'"), std::string::npos);
  const kd70::ReportResult result =
      kd70::RunReport(connection(), DeskReport::kEffortBySolver, filters);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.rows.empty());
}

ZORVA_ON_BOTH_ENGINES(DeskReports);

}  // namespace
