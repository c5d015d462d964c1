// The request browse's pages at 10,000 and 1,000,000 requests under its
// default filter (this year's requests without a final response, in number
// order), through the data layer's view and as the bare SQL of the same page.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/bench_databases.h"
#include "platform/data/view.h"
#include "platform/runtime/clock.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"

namespace {

constexpr std::size_t kPage = 30;

// `years` 1: this year (the browse's default); 2: this year and the one
// before (its setting "A").
std::string DefaultFilter(int years = 1) {
  return " YEAR(A.FECHACCIDENTE) >= " + std::to_string(rt::today().year() - years + 1) +
         " AND  NOT EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = "
         "A.CODACCIDENTE )";
}

void Use(const std::string& target) {
  if (sqldb::database() != target) {
    sqldb::set_database(target);
  }
}

// A view of the requests as the browse opens it.
struct RequestView {
  data::View view{kd70::Access().RSO};
  explicit RequestView(int years = 1) { view.SetOwnCondition(DefaultFilter(years)); }
};

void FirstPageView(benchmark::State& state, std::string target, int years) {
  Use(target);
  RequestView requests{years};
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    requests.view.Forward(nullptr, kPage, [&](const data::Bookmark&) { ++rows; });
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void FirstPageBareSql(benchmark::State& state, std::string target) {
  Use(target);
  sqldb::Connection* connection = sqldb::thread_connection();
  std::string columns;
  for (const data::Field& field : kd70::Access().RSO.table().fields()) {
    columns += (columns.empty() ? "A." : ", A.") + field.column();
  }
  const std::string sql = "SELECT " + columns + " FROM RSO A WHERE " + DefaultFilter() +
                          " ORDER BY A.CODACCIDENTE LIMIT " + std::to_string(kPage);
  auto statement = connection->prepare(sql);
  if (!statement) {
    state.SkipWithError(connection->last_error().text.c_str());
    return;
  }
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    statement->reset();
    while (statement->step() == sqldb::StepResult::kRow) {
      for (int c = 0; c < statement->column_count(); ++c) {
        benchmark::DoNotOptimize(statement->column_text(c));
      }
      ++rows;
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void NextPageView(benchmark::State& state, std::string target) {
  Use(target);
  RequestView requests;
  data::Bookmark last;
  requests.view.Forward(nullptr, kPage, [&](const data::Bookmark& row) { last = row; });
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    requests.view.Forward(&last, kPage, [&](const data::Bookmark&) { ++rows; });
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void LocateNearEndView(benchmark::State& state, std::string target, int64_t requests_in_set) {
  Use(target);
  RequestView requests;
  const std::vector<data::Value> near_end{data::Value{requests_in_set - 100}};
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    requests.view.Locate(near_end, kPage, [&](const data::Bookmark&) { ++rows; });
  }
  state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::map<sqldb::Engine, std::string> engines = {{sqldb::Engine::kSqlite, "sqlite"},
                                                        {sqldb::Engine::kPostgres, "postgres"}};
  for (const auto& [engine, name] : engines) {
    for (int64_t size : bench::Sizes()) {
      const std::optional<std::string> target = bench::PreparedDatabase(engine, size);
      if (!target) {
        continue;
      }
      const std::string suffix = "/" + name + "/" + std::to_string(size);
      benchmark::RegisterBenchmark(("FirstPage/View" + suffix).c_str(), FirstPageView, *target, 1)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("FirstPageTwoYears/View" + suffix).c_str(), FirstPageView,
                                   *target, 2)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("FirstPage/BareSql" + suffix).c_str(), FirstPageBareSql,
                                   *target)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("NextPage/View" + suffix).c_str(), NextPageView, *target)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("LocateNearEnd/View" + suffix).c_str(), LocateNearEndView,
                                   *target, size)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sqldb::close_thread_connection();
  return 0;
}
