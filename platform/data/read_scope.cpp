/*
 * On SQLite, holds one read transaction from construction to destruction; on another engine, or
 * without a connection, it opens none.
 */
#include "platform/data/read_scope.h"

#include "platform/data/sql_values.h"

namespace data {

ReadScope::ReadScope(const Table& table) {
  FileError failure;
  sqldb::Connection* connection = detail::connection_for(table, failure);
  if (connection != nullptr && connection->engine() == sqldb::Engine::kSqlite) {
    read_.emplace(*connection, sqldb::TxMode::kRead);
  }
}

ReadScope::~ReadScope() {
  if (read_) {
    read_->commit();
  }
}

}  // namespace data
