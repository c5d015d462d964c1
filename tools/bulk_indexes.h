#pragma once

#include <string>
#include <vector>

#include "platform/sql/connection.h"
#include "tools/bulk_load.h"

namespace admin {

// Whether the load reads the requests it writes: the responses made from the
// requests' rows in the database, by the requests' key; or made elsewhere,
// beside them.
enum class RequestsRead { kByKey, kNot };

// The indexes of the requests and responses beyond what the load itself
// reads by (the requests' key when `read` says so), year indexes among them:
// dropped before the rows, in the load's transaction, and built once after
// them.
bool DropBulkIndexes(sqldb::Connection& connection, RequestsRead read, std::string& message);

// The statements that build them again: the unique keys dropped, which check
// the new rows; and the other indexes, the year indexes of `this_year` and
// the one before last.
std::vector<std::string> BulkKeyStatements(sqldb::Engine engine, RequestsRead read);
std::vector<std::string> BulkIndexStatements(sqldb::Engine engine, int this_year);

// Runs `statements` on `connection`, telling `progress` ("índices") after
// each of them; `done` and `total` count the whole set of builds.
bool BuildBulkIndexes(sqldb::Connection& connection, const std::vector<std::string>& statements,
                      const BulkProgress& progress, int64_t& done, int64_t total,
                      std::string& message);

}  // namespace admin
