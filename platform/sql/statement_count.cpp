/*
 * Keeps one statement count per thread, so counting needs no lock.
 */
#include "platform/sql/statement_count.h"

namespace sqldb {
namespace {
thread_local std::uint64_t sent = 0;
}  // namespace

std::uint64_t statements_sent() {
  return sent;
}

void detail::count_statement() {
  ++sent;
}

}  // namespace sqldb
