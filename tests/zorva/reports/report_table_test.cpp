/*
 * Checks how a report result becomes a table, a CSV text and a chart, with results built by hand
 * so that no database is needed. Result wraps rows and a separate total; TableOf turns them into
 * text cells, which CsvOf then writes out, while ChartOf works from the result itself.
 */
#include "zorva/reports/report_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kd70::DeskReport;
using Strings = std::vector<std::string>;

kd70::ReportResult Result(std::vector<kd70::ReportRow> rows, kd70::ReportRow total) {
  kd70::ReportResult result;
  result.rows = std::move(rows);
  result.total = std::move(total);
  result.ok = true;
  return result;
}

TEST(ReportTable, FiguresTakeADecimalCommaAndDurationsShowInHours) {
  // Durations come in seconds and show as hours with one decimal: 5400 / 3600 = 1,5 and 1 second
  // falls to 0. Halves round up, so 2700 gives 0,75 and then 0,8, and 8100 gives 2,25 and then
  // 2,3. The first figure is a count and stays as it is.
  const kd70::ReportResult result =
      Result({{"E1", {3, 5400, 9000}}, {"", {1, 1, 1}}}, {"", {4, 2700, 8100}});
  const zorva::ReportTable table = zorva::TableOf(DeskReport::kSolveTimeByReviewer, result);
  EXPECT_EQ(table.headers, (Strings{"Revisor", "Resueltos", "Mediana (h)", "Percentil 90 (h)"}));
  EXPECT_EQ(table.rows, (std::vector<Strings>{{"E1", "3", "1,5", "2,5"},
                                              {"(sin código)", "1", "0", "0"},
                                              {"Total", "4", "0,8", "2,3"}}));
}

TEST(ReportTable, CsvHasItsMarkSemicolonsAndQuotesWhereAFieldNeedsThem) {
  // The first name holds both a semicolon and quotes, so its field is quoted and its inner quotes
  // are doubled; C2 stays bare.
  const kd70::ReportResult result =
      Result({{"Cliente; \"Uno\"", {12, 2, 0}}, {"C2", {0, 1, 1}}}, {"", {12, 3, 1}});
  EXPECT_EQ(zorva::CsvOf(zorva::TableOf(DeskReport::kEffortByClient, result)),
            "\xEF\xBB\xBF"
            "Cliente;Minutos;Respuestas;Sin minutos\r\n"
            "\"Cliente; \"\"Uno\"\"\";12;2;0\r\n"
            "C2;0;1;1\r\n"
            "Total;12;3;1\r\n");
}

TEST(ReportTable, ChartsLeaveTheTotalOutAndDrawEachFamilyItsWay) {
  const kd70::ReportResult outcome =
      Result({{"2026-01-05", {2, 1, 4}}, {"2026-01-12", {0, 3, 1}}}, {"", {2, 4, 1}});
  const rt::ChartData lines = zorva::ChartOf(DeskReport::kOutcomeByWeek, outcome);
  EXPECT_EQ(lines.style, rt::ChartStyle::kLines);
  EXPECT_EQ(lines.labels, (Strings{"2026-01-05", "2026-01-12"}));
  ASSERT_EQ(lines.series.size(), 3u);
  EXPECT_EQ(lines.series[2].name, "Pendientes al cierre");
  EXPECT_EQ(lines.series[2].values, (std::vector<double>{4, 1}));
  // An effort chart draws the first figure alone: 120 is drawn, 4 and 1 are not.
  const kd70::ReportResult effort = Result({{"Directa", {120, 4, 1}}}, {"", {120, 4, 1}});
  const rt::ChartData bars = zorva::ChartOf(DeskReport::kEffortBySolutionType, effort);
  EXPECT_EQ(bars.style, rt::ChartStyle::kBars);
  ASSERT_EQ(bars.series.size(), 1u);
  EXPECT_EQ(bars.series[0].name, "Minutos");
  EXPECT_EQ(bars.series[0].values, (std::vector<double>{120}));
}

}  // namespace
