#pragma once

#include <cstdint>

namespace sqldb {

// How many statements this thread has sent to its engines: each run of a
// prepared statement, each execute() and, on PostgreSQL, each preparation (a
// round trip of its own). Read twice around an operation to see what it costs.
std::uint64_t statements_sent();

namespace detail {
void count_statement();
}  // namespace detail

}  // namespace sqldb
