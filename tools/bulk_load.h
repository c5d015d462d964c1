#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/sql/connection.h"
#include "tools/bulk_parties.h"

namespace admin {

// A large generated data set for benchmarks: requests of earlier years
// numbered first, then the current year's, as a desk numbers them; each with
// the same number of responses. Old requests are nearly all solved; a third
// of this year's are.
struct BulkPlan {
  int64_t old_requests = 990'000;
  int64_t current_requests = 10'000;
  int responses_per_request = 3;
  int this_year = 0;          // 0: the clock's year
  int years_of_history = 10;  // the old requests spread over this many years before
  BulkParties parties;        // at most 99 staff
  // SQLite: the rows are made on this many threads, each into a file of its
  // own beside the database, copied in after (BulkParts); 0: one per
  // processor, at most 8; 1: in the database itself, as on PostgreSQL.
  int parts = 0;
};

// Called after each batch: what is being loaded and how far it is.
using BulkProgress = std::function<void(std::string_view stage, int64_t done, int64_t total)>;

// Appends the set to the requests and responses of `connection`'s database,
// numbering after the highest request present, in one transaction that also
// brings the counters up to the new numbers; then builds the indexes set
// aside for the load (on PostgreSQL on sessions of their own to the
// process's database, sqldb::database(), which `connection` must reach),
// the search index and the planners' statistics. False with `message` on
// failure: when the rows' transaction fails nothing is added; an index not
// built after it is built at the next start (kd70::EnsureSchema).
bool LoadBulk(sqldb::Connection& connection, const BulkPlan& plan, const BulkProgress& progress,
              std::string& message);

}  // namespace admin
