/*
 * Removes the indexes of the requests and responses before a bulk load and produces the statements
 * that build them again. LoadedTables decides which indexes go, and both the dropping and the key
 * statements follow it, so they must be given the same `read`. The caller drops, writes the rows,
 * then runs the key statements and the others. Failures come back as false with the text in
 * `message`.
 */
#include "tools/bulk_indexes.h"

#include <algorithm>

#include "platform/data/schema.h"
#include "suite/kd70/dictionary.h"
#include "suite/kd70/schema.h"

namespace admin {
namespace {

struct LoadedTable {
  const char* name;
  data::BulkIndexes which;
};

// Nothing reads the responses while they are written, so their key too is
// built after them; the requests' too when the responses are not made from
// the requests' rows in the database.
std::vector<LoadedTable> LoadedTables(RequestsRead read) {
  return {{"RSOS", data::BulkIndexes::kAll},
          {"RSO",
           read == RequestsRead::kByKey ? data::BulkIndexes::kSecondary : data::BulkIndexes::kAll}};
}

const data::Table& TableOf(const LoadedTable& loaded) {
  return *kd70::Dictionary().find_table(loaded.name);
}

// An error that is set wins; an empty one, as from `{}`, falls back to the connection's last
// error.
bool Fail(sqldb::Connection& connection, const sqldb::Error& error, std::string& message) {
  message = error ? error.text : connection.last_error().text;
  return false;
}

}  // namespace

bool DropBulkIndexes(sqldb::Connection& connection, RequestsRead read, std::string& message) {
  sqldb::Error error;
  for (const LoadedTable& table : LoadedTables(read)) {
    if (!data::drop_bulk_indexes(connection, TableOf(table), table.which, error)) {
      return Fail(connection, error, message);
    }
  }
  for (kd70::YearIndexKind kind : {kd70::YearIndexKind::kAll, kd70::YearIndexKind::kUnsolved}) {
    // A failure shows in the message, not in the list, which could be empty either way.
    const std::vector<int> years = kd70::YearIndexesPresent(connection, message, kind);
    if (!message.empty()) {
      return false;
    }
    // Goes by the years found in the database, so indexes of older years are dropped too.
    for (int year : years) {
      if (!connection.execute("DROP INDEX IF EXISTS " + kd70::YearIndexName(year, kind))) {
        return Fail(connection, {}, message);
      }
    }
  }
  return true;
}

std::vector<std::string> BulkKeyStatements(sqldb::Engine engine, RequestsRead read) {
  std::vector<std::string> statements;
  for (const LoadedTable& table : LoadedTables(read)) {
    // A table that lost only its secondary indexes still has its key. kByKey therefore gives the
    // keys of RSOS alone, kNot those of RSOS and then RSO.
    if (table.which == data::BulkIndexes::kAll) {
      for (std::string& sql : data::unique_key_ddl(TableOf(table), engine)) {
        statements.push_back(std::move(sql));
      }
    }
  }
  return statements;
}

std::vector<std::string> BulkIndexStatements(sqldb::Engine engine, int this_year) {
  // The tables take turns, so that each one's first indexes, its keys over
  // several columns, start first.
  std::vector<std::vector<std::string>> lists;
  std::size_t longest = 0;
  for (const LoadedTable& table : LoadedTables(RequestsRead::kByKey)) {
    lists.push_back(data::secondary_index_ddl(TableOf(table), engine));
    longest = std::max(longest, lists.back().size());
  }
  std::vector<std::string> statements;
  // Lists of three and one come out as A1, B1, A2, A3.
  for (std::size_t i = 0; i < longest; ++i) {
    for (std::vector<std::string>& list : lists) {
      if (i < list.size()) {
        statements.push_back(std::move(list[i]));
      }
    }
  }
  const data::Table& requests = *kd70::Dictionary().find_table("RSO");
  for (kd70::YearIndexKind kind : {kd70::YearIndexKind::kAll, kd70::YearIndexKind::kUnsolved}) {
    // For 2024 this adds 2023 and 2024 for each kind, four statements in all.
    for (int year : {this_year - 1, this_year}) {
      statements.push_back(data::extra_index_ddl(requests, kd70::YearIndex(year, kind)));
    }
  }
  return statements;
}

// Stops at the first failure. `done` carries over between calls, so after two keys the next list
// reports from 3; it advances only when `progress` is set.
bool BuildBulkIndexes(sqldb::Connection& connection, const std::vector<std::string>& statements,
                      const BulkProgress& progress, int64_t& done, int64_t total,
                      std::string& message) {
  for (const std::string& sql : statements) {
    if (!connection.execute(sql)) {
      return Fail(connection, {}, message);
    }
    if (progress) {
      progress("índices", ++done, total);
    }
  }
  return true;
}

}  // namespace admin
