#pragma once

#include <string>
#include <vector>

#include "platform/sql/connection.h"
#include "tools/bulk_load.h"

namespace admin {

// The indexes of the requests and responses beyond what the load itself
// reads by (the requests' key, through which the responses are made), year
// indexes among them: dropped before the rows, in the load's transaction,
// and built once after them.
bool DropBulkIndexes(sqldb::Connection& connection, std::string& message);

// The statements that build them again: the responses' unique key, which
// checks the new rows; and the other indexes, the year indexes of
// `this_year` and the one before last.
std::vector<std::string> BulkKeyStatements(sqldb::Engine engine);
std::vector<std::string> BulkIndexStatements(sqldb::Engine engine, int this_year);

// Runs `statements` on `connection`, telling `progress` ("índices") after
// each of them; `done` and `total` count the whole set of builds.
bool BuildBulkIndexes(sqldb::Connection& connection, const std::vector<std::string>& statements,
                      const BulkProgress& progress, int64_t& done, int64_t total,
                      std::string& message);

}  // namespace admin
