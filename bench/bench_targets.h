#pragma once

#include <optional>
#include <string>

#include "platform/sql/connection.h"

namespace bench {

// The value of an environment variable; empty when unset.
std::string Environment(const char* name);

// Where a data set called `name` lives on an engine: a SQLite file under
// ZORVA_BENCH_DIR (default: bench-data in the current directory), or a
// schema of that name on the PostgreSQL server ZORVA_BENCH_PG (else
// ZORVA_TEST_PG) names, created when missing. Nothing when the engine is not
// available (the reason is printed).
std::optional<std::string> Target(sqldb::Engine engine, const std::string& name);

}  // namespace bench
