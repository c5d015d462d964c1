// The desk's full-text search at 10,000 and 1,000,000 requests: the first
// page of 30 ranked results for two common words and for a rare one, with
// nothing and with 100 requests waiting for their entry, what keeping the
// index costs a request's insert and what its drain costs per request, and
// building the index for a whole set.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_databases.h"
#include "platform/runtime/clock.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"
#include "suite/kd70/request_search.h"
#include "suite/kd70/search_index.h"
#include "suite/kd70/search_queue.h"

namespace {

void Use(const std::string& target) {
  if (sqldb::database() != target) {
    sqldb::set_database(target);
  }
}

bool Run(benchmark::State& state, sqldb::Connection& connection, const std::string& sql) {
  if (!connection.execute(sql)) {
    state.SkipWithError(connection.last_error().text.c_str());
    return false;
  }
  return true;
}

bool DrainAll(benchmark::State& state, sqldb::Connection& connection) {
  std::string message;
  if (!kd70::DrainWholeSearchQueue(connection, message)) {
    state.SkipWithError(message.c_str());
    return false;
  }
  return true;
}

// The newest `count` requests put on the index's queue, as saves that no
// drain has reached yet leave them.
std::string Queue(sqldb::Engine engine, int count) {
  const std::string newest =
      "SELECT CODACCIDENTE FROM RSO ORDER BY CODACCIDENTE DESC LIMIT " + std::to_string(count);
  return engine == sqldb::Engine::kSqlite
             ? "INSERT OR IGNORE INTO RSO_BUSQUEDA_PENDIENTE (CODACCIDENTE) " + newest
             : "INSERT INTO RSO_BUSQUEDA_PENDIENTE (CODACCIDENTE) " + newest +
                   " ON CONFLICT DO NOTHING";
}

// Words as staff type them: prefixes matched, the private responses searched.
// `queued` requests wait for their entry at every search (put back before
// each one, not timed, as SQLite's search drains them).
void FirstPage(benchmark::State& state, std::string target, std::string words, int queued) {
  Use(target);
  sqldb::Connection* connection = sqldb::thread_connection();
  if (!DrainAll(state, *connection)) {
    return;
  }
  const kd70::SearchAsked asked{data::ParseSearch(words), {}, kd70::PrivateResponses::kSearched};
  kd70::SearchPage page;
  kd70::SearchFailure failure;
  for (auto _ : state) {
    if (queued > 0) {
      state.PauseTiming();
      const bool put = Run(state, *connection, Queue(connection->engine(), queued));
      state.ResumeTiming();
      if (!put) {
        return;
      }
    }
    if (!kd70::SearchRequests(asked, page, failure)) {
      state.SkipWithError(failure.text.c_str());
      return;
    }
  }
  state.counters["rows"] = static_cast<double>(page.hits.size());
  DrainAll(state, *connection);
}

bool SaveRequest(int32_t number) {
  data::FileManager& requests = kd70::Access().RSO;
  requests.Clear();
  kd70::RSO.CODACCIDENTE = number;
  kd70::RSO.FECHACCIDENTE = rt::today();
  kd70::RSO.IDTERCERO = "C01";
  kd70::RSO.IDCONTACTO = "01";
  kd70::RSO.DESCRIPCION = "No imprime la factura electrónica del pedido " + std::to_string(number);
  kd70::RSO.CODDOCTO = "./DOCTOS/" + std::to_string(number) + ".doc";
  return requests.Insert() == data::Level::kBenign;
}

constexpr const char* kRemoveSaved = "DELETE FROM RSO WHERE CODACCIDENTE > 900000000";

// A request saved as the request form saves it, then removed again, so the
// set stays as generated. With the index the save queues the request; the
// queue is drained when the benchmark ends. `indexed` false: the same without the index, which
// is dropped once (building it again for a million requests takes most of a
// minute) and built again when every benchmark has run.
void InsertRequest(benchmark::State& state, std::string target, bool indexed) {
  Use(target);
  sqldb::Connection* connection = sqldb::thread_connection();
  std::string message;
  if (!(indexed ? kd70::KeepSearchIndex(*connection, message)
                : kd70::DropSearchIndex(*connection, message))) {
    state.SkipWithError(message.c_str());
    return;
  }
  int32_t number = 900'000'000;
  for (auto _ : state) {
    if (!SaveRequest(++number)) {
      state.SkipWithError("the insert failed");
      break;
    }
  }
  // After the timed loop: the set goes back to what was generated.
  connection->execute(kRemoveSaved);
  if (indexed) {
    DrainAll(state, *connection);
  }
}

// What the drain costs: kSearchDrainBatch requests saved (not timed), then
// their entries made by one drain's transaction; `per_request` is the time
// per request.
void DrainSaved(benchmark::State& state, std::string target) {
  Use(target);
  sqldb::Connection* connection = sqldb::thread_connection();
  std::string message;
  if (!kd70::KeepSearchIndex(*connection, message)) {
    state.SkipWithError(message.c_str());
    return;
  }
  int32_t number = 900'000'000;
  int64_t drained = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kd70::kSearchDrainBatch; ++i) {
      if (!SaveRequest(++number)) {
        state.SkipWithError("the insert failed");
        return;
      }
    }
    state.ResumeTiming();
    if (!kd70::DrainSearchQueue(*connection, kd70::kSearchDrainBatch, drained, message)) {
      state.SkipWithError(message.c_str());
      return;
    }
  }
  state.counters["drained"] = static_cast<double>(drained);
  // Seconds per request drained.
  state.counters["per_request"] =
      benchmark::Counter(kd70::kSearchDrainBatch, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
  connection->execute(kRemoveSaved);
  DrainAll(state, *connection);
}

// The machine's one-minute load average, beside the figures.
double LoadAverage() {
  std::ifstream file{"/proc/loadavg"};
  double load = 0;
  file >> load;
  return load;
}

// The index built anew for the whole set, as the schema step builds it on a
// database without one: each iteration drops it (not timed) and builds it.
// `index_s` is the part after the fill (PostgreSQL's GIN index and the
// swap; SQLite's merge has no stage of its own).
void BuildIndex(benchmark::State& state, std::string target) {
  Use(target);
  sqldb::Connection* connection = sqldb::thread_connection();
  std::string message;
  double index_s = 0;
  double load = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!kd70::DropSearchIndex(*connection, message)) {
      state.SkipWithError(message.c_str());
      return;
    }
    load = LoadAverage();
    state.ResumeTiming();
    const auto started = std::chrono::steady_clock::now();
    auto indexing = started;
    const bool built = kd70::KeepSearchIndex(*connection, message,
                                             [&](kd70::SearchIndexStage stage, int64_t, int64_t) {
                                               if (stage == kd70::SearchIndexStage::kFill) {
                                                 indexing = std::chrono::steady_clock::now();
                                               }
                                             });
    index_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - indexing).count();
    if (!built) {
      state.SkipWithError(message.c_str());
      return;
    }
  }
  state.counters["index_s"] = index_s;
  state.counters["load"] = load;
}

// Every set is left with its index, as it was prepared.
bool RestoreIndexes(const std::vector<std::string>& targets) {
  for (const std::string& target : targets) {
    Use(target);
    std::string message;
    if (!kd70::KeepSearchIndex(*sqldb::thread_connection(), message)) {
      std::fprintf(stderr, "bench: %s: %s\n", target.c_str(), message.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<std::string> targets;
  bench::ForEachPreparedSet([&targets](const bench::PreparedSet& set) {
    targets.push_back(set.target);
    for (const int queued : {0, 100}) {
      const std::string waiting = queued > 0 ? "/Queued" + std::to_string(queued) : "";
      // Each in a quarter of the requests' descriptions.
      benchmark::RegisterBenchmark(("Search/TwoWords" + waiting + set.suffix).c_str(), FirstPage,
                                   set.target, "nómina periodo", queued)
          ->Unit(benchmark::kMillisecond);
      // One request's own number: in its description and its documents.
      benchmark::RegisterBenchmark(("Search/RareWord" + waiting + set.suffix).c_str(), FirstPage,
                                   set.target, std::to_string(set.size / 2 + 7), queued)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(("Insert/Indexed" + set.suffix).c_str(), InsertRequest, set.target,
                                 true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Drain/Saved" + set.suffix).c_str(), DrainSaved, set.target)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(8)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Insert/NotIndexed" + set.suffix).c_str(), InsertRequest,
                                 set.target, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Build/Index" + set.suffix).c_str(), BuildIndex, set.target)
        ->Unit(benchmark::kSecond)
        ->Iterations(1)
        ->UseRealTime();
  });
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const bool restored = RestoreIndexes(targets);
  sqldb::close_thread_connection();
  return restored ? 0 : 1;
}
