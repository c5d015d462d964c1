#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sql/connection.h"

namespace kd70 {

// The requests whose search index entry is due (search_index.h): one row per
// request number, written by the index's triggers in the transaction of the
// change, so a committed change is queued and a rolled-back one is not. A
// drain renews the entries of queued requests and takes them off the queue
// in one transaction.
inline constexpr std::string_view kSearchQueueTable = "RSO_BUSQUEDA_PENDIENTE";

// How many requests one drain's transaction renews.
inline constexpr int kSearchDrainBatch = 500;

// Renews the entries of up to `most` queued requests, lowest number first,
// in one transaction (a request that is gone loses its entry); `drained` is
// how many were taken off the queue. On PostgreSQL a queued request whose
// row a writer holds is left for the next drain, and drains on several
// connections take different requests. False with `message` on failure
// (nothing changed).
bool DrainSearchQueue(sqldb::Connection& connection, int most, int64_t& drained,
                      std::string& message);

// Drains in batches until the queue is empty (or, on PostgreSQL, holds only
// requests of transactions still open).
bool DrainWholeSearchQueue(sqldb::Connection& connection, std::string& message);

// How many requests wait for their entry.
bool CountSearchQueue(sqldb::Connection& connection, int64_t& waiting, std::string& message);

// What a search on `connection` does before it reads the index: a probe of
// the queue. SQLite ranks by the whole index's statistics (bm25), so what
// waits is drained first, in a write transaction under the connection's
// busy timeout. PostgreSQL's rank weighs each entry alone: with requests
// queued (`read_queued`), its search reads them anew (PgCurrentSearchIndex),
// so it writes nothing and waits for no writer; with none it reads the
// stored entries alone, as fast as before the queue. A change committed
// after the probe is one saved after the search began.
bool PrepareSearch(sqldb::Connection& connection, bool& read_queued, std::string& message);

}  // namespace kd70
