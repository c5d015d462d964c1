// What keeping the solved mark costs a response's insert, on the smallest
// set of each engine: a response saved as the response form saves it, in
// state 1 (each one solves a request not solved before, so its mark changes)
// or in state 3 (no mark changes), with the mark's triggers and without.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_databases.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"
#include "suite/kd70/solved_mark.h"

namespace {

// Responses numbered from here are the benchmark's own.
constexpr int32_t kFirstNumber = 1000;

void Use(const std::string& target) {
  if (sqldb::database() != target) {
    sqldb::set_database(target);
  }
}

std::vector<int32_t> UnsolvedRequests(sqldb::Connection& connection) {
  std::vector<int32_t> numbers;
  auto statement =
      connection.prepare("SELECT A.CODACCIDENTE FROM RSO A WHERE " +
                         std::string{kd70::kUnsolvedClause} + " ORDER BY A.CODACCIDENTE");
  while (statement && statement->step() == sqldb::StepResult::kRow) {
    numbers.push_back(static_cast<int32_t>(statement->column_int(0)));
  }
  return numbers;
}

enum class Mark { kKept, kAway };

void InsertResponse(benchmark::State& state, std::string target, std::string response_state,
                    Mark mark) {
  Use(target);
  sqldb::Connection* connection = sqldb::thread_connection();
  const std::vector<int32_t> requests = UnsolvedRequests(*connection);
  std::string message;
  if (requests.empty()) {
    state.SkipWithError("no unsolved request");
    return;
  }
  if (mark == Mark::kAway && !kd70::DropSolvedMark(*connection, message)) {
    state.SkipWithError(message.c_str());
    return;
  }
  data::FileManager& responses = kd70::Access().RSOS;
  std::size_t done = 0;
  for (auto _ : state) {
    responses.Clear();
    kd70::RSOS.CODACCIDENTE = requests[done % requests.size()];
    kd70::RSOS.CNS = kFirstNumber + static_cast<int32_t>(done / requests.size());
    kd70::RSOS.IDFUNCIONARIO = "E01";
    kd70::RSOS.TPSOLUCION = "Directa";
    kd70::RSOS.CONCLUSION = "Se corrigió la fórmula del informe";
    kd70::RSOS.INDDEFINTIVA = response_state;
    kd70::RSOS.TIEMPO = 30;
    if (responses.Insert() != data::Level::kBenign) {
      state.SkipWithError("the insert failed");
      break;
    }
    ++done;
  }
  // After the timed loop: the set goes back to what was generated.
  connection->execute("DELETE FROM RSOS WHERE CNS >= " + std::to_string(kFirstNumber));
  if (mark == Mark::kAway && !kd70::KeepSolvedMark(*connection, message)) {
    state.SkipWithError(message.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::ForEachPreparedSet([](const bench::PreparedSet& set) {
    if (set.size != bench::Sizes().front()) {
      return;
    }
    for (const char* response_state : {"1", "3"}) {
      for (const auto& [mark, name] :
           {std::pair{Mark::kKept, "Marked"}, {Mark::kAway, "NotMarked"}}) {
        benchmark::RegisterBenchmark(
            ("Insert/Response/state=" + std::string{response_state} + "/" + name + set.suffix)
                .c_str(),
            InsertResponse, set.target, std::string{response_state}, mark)
            ->Unit(benchmark::kMicrosecond);
      }
    }
  });
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sqldb::close_thread_connection();
  return 0;
}
