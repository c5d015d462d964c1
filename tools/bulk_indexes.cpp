#include "tools/bulk_indexes.h"

#include "platform/data/schema.h"
#include "suite/kd70/dictionary.h"
#include "suite/kd70/schema.h"

namespace admin {
namespace {

struct LoadedTable {
  const char* name;
  data::BulkIndexes which;
};

// The responses are made from the requests, read by the requests' key;
// nothing reads the responses while they are written, so their key too is
// built after them. The responses' indexes come first: on three times the
// rows, they take longest.
constexpr LoadedTable kLoadedTables[] = {{"RSOS", data::BulkIndexes::kAll},
                                         {"RSO", data::BulkIndexes::kSecondary}};

const data::Table& TableOf(const LoadedTable& loaded) {
  return *kd70::Dictionary().find_table(loaded.name);
}

bool Fail(sqldb::Connection& connection, const sqldb::Error& error, std::string& message) {
  message = error ? error.text : connection.last_error().text;
  return false;
}

}  // namespace

bool DropBulkIndexes(sqldb::Connection& connection, std::string& message) {
  sqldb::Error error;
  for (const LoadedTable& table : kLoadedTables) {
    if (!data::drop_bulk_indexes(connection, TableOf(table), table.which, error)) {
      return Fail(connection, error, message);
    }
  }
  const std::vector<int> years = kd70::YearIndexesPresent(connection, message);
  if (!message.empty()) {
    return false;
  }
  for (int year : years) {
    if (!connection.execute("DROP INDEX IF EXISTS " + kd70::YearIndexName(year))) {
      return Fail(connection, {}, message);
    }
  }
  return true;
}

std::vector<std::string> BulkIndexStatements(sqldb::Engine engine, bool keys) {
  std::vector<std::string> statements;
  for (const LoadedTable& table : kLoadedTables) {
    if (!keys) {
      for (std::string& sql : data::secondary_index_ddl(TableOf(table), engine)) {
        statements.push_back(std::move(sql));
      }
    } else if (table.which == data::BulkIndexes::kAll) {
      for (std::string& sql : data::unique_key_ddl(TableOf(table), engine)) {
        statements.push_back(std::move(sql));
      }
    }
  }
  return statements;
}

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
