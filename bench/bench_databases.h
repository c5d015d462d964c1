#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sql/connection.h"

namespace bench {

// A database holding a generated set of `requests` requests (all but the
// last 10,000 of earlier years) with three responses each, kept between runs:
// a SQLite file under ZORVA_BENCH_DIR (default: bench-data beside the
// program), or a schema of its own on the PostgreSQL server that
// ZORVA_BENCH_PG (else ZORVA_TEST_PG) names. Made on first use, with a
// progress bar. Nothing when the engine is not available or loading failed
// (the reason is printed).
std::optional<std::string> PreparedDatabase(sqldb::Engine engine, int64_t requests);

// The sizes to measure: ZORVA_BENCH_SIZES ("10000,1000000" by default).
std::vector<int64_t> Sizes();

// One prepared set: its engine, its size, where it is, and the suffix that
// names its benchmarks ("/sqlite/10000").
struct PreparedSet {
  sqldb::Engine engine;
  int64_t size;
  std::string target;
  std::string suffix;
};

// Calls `each` for every set of every size on each engine that can be used,
// SQLite first.
void ForEachPreparedSet(const std::function<void(const PreparedSet&)>& each);

}  // namespace bench
