// The desk's reports over a whole year at 10,000 and 1,000,000 requests
// (3 responses each): each report is the one statement the reports window
// runs, summed by the database; the rows it returns are read as the window
// reads them. The year is the one before this, the fullest of the generated
// set's years.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/bench_databases.h"
#include "platform/runtime/clock.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/desk_reports.h"

namespace {

void Use(const std::string& target) {
  if (sqldb::database() != target) {
    sqldb::set_database(target);
  }
}

kd70::ReportFilters LastYear() {
  const int year = rt::today().year() - 1;
  kd70::ReportFilters filters;
  filters.from = *rt::Date::from_ymd(year, 1, 1);
  filters.to = *rt::Date::from_ymd(year, 12, 31);
  return filters;
}

void Report(benchmark::State& state, std::string target, kd70::DeskReport report,
            kd70::ReportFilters filters) {
  Use(target);
  sqldb::Connection* connection = sqldb::thread_connection();
  if (connection == nullptr) {
    state.SkipWithError("no connection");
    return;
  }
  std::size_t rows = 0;
  for (auto _ : state) {
    const kd70::ReportResult result = kd70::RunReport(*connection, report, filters);
    if (!result.ok) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    rows = result.rows.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

const std::map<kd70::DeskReport, std::string>& Reports() {
  static const std::map<kd70::DeskReport, std::string> reports = {
      {kd70::DeskReport::kEffortBySolver, "EffortBySolver"},
      {kd70::DeskReport::kEffortByClient, "EffortByClient"},
      {kd70::DeskReport::kEffortByApplication, "EffortByApplication"},
      {kd70::DeskReport::kEffortBySupportType, "EffortBySupportType"},
      {kd70::DeskReport::kEffortBySolutionType, "EffortBySolutionType"},
      {kd70::DeskReport::kOutcomeByWeek, "OutcomeByWeek"},
      {kd70::DeskReport::kOutcomeByMonth, "OutcomeByMonth"},
      {kd70::DeskReport::kSolveTimeByReviewer, "SolveTimeByReviewer"},
      {kd70::DeskReport::kSolveTimeBySupportType, "SolveTimeBySupportType"},
  };
  return reports;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::ForEachPreparedSet([](const bench::PreparedSet& set) {
    for (const auto& [report, report_name] : Reports()) {
      benchmark::RegisterBenchmark((report_name + set.suffix).c_str(), Report, set.target, report,
                                   LastYear())
          ->Unit(benchmark::kMillisecond);
    }
    // One client's year (of the generated set's 4,000 clients, C0001 on):
    // the filters narrow what is summed.
    kd70::ReportFilters one_client = LastYear();
    one_client.client = "C0003";
    benchmark::RegisterBenchmark(("EffortBySolverOneClient" + set.suffix).c_str(), Report,
                                 set.target, kd70::DeskReport::kEffortBySolver, one_client)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("OutcomeByMonthOneClient" + set.suffix).c_str(), Report,
                                 set.target, kd70::DeskReport::kOutcomeByMonth, one_client)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("SolveTimeByReviewerOneClient" + set.suffix).c_str(), Report,
                                 set.target, kd70::DeskReport::kSolveTimeByReviewer, one_client)
        ->Unit(benchmark::kMillisecond);
  });
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
