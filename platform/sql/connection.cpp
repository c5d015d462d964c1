/*
 * Picks the database engine from the form of the setting, opens a connection through it, and
 * scopes transactions so that nested users share the outermost one.
 */
#include "platform/sql/connection.h"

#include <cctype>

#include "platform/sql/engines.h"
#include "platform/sql/writer.h"

namespace sqldb {

Engine engine_of(std::string_view setting) {
  if (setting.starts_with("postgresql://") || setting.starts_with("postgres://")) {
    return Engine::kPostgres;
  }
  // libpq's keyword form begins with a keyword and "=": "host=… dbname=…".
  std::size_t i = 0;
  while (i < setting.size() && std::isspace(static_cast<unsigned char>(setting[i]))) {
    ++i;
  }
  const std::size_t start = i;
  while (i < setting.size() &&
         (std::isalnum(static_cast<unsigned char>(setting[i])) || setting[i] == '_')) {
    ++i;
  }
  while (i < setting.size() && setting[i] == ' ') {
    ++i;
  }
  // The keyword needs at least one character: "host = x" stops at 4, skips the space and finds
  // "=", while "data/app.db" stops at "/" and counts as a file path.
  if (i > start && i < setting.size() && setting[i] == '=') {
    return Engine::kPostgres;
  }
  return Engine::kSqlite;
}

std::unique_ptr<Connection> open(std::string_view setting, Error& error) {
  error.clear();
  if (setting.empty()) {
    error = {ErrorKind::kConnection, "", "no se ha indicado la base de datos"};
    return nullptr;
  }
  if (engine_of(setting) == Engine::kPostgres) {
    auto connection = detail::open_postgres(setting, error);
    if (connection && !apply_writer(*connection)) {
      // Copied before the return destroys the connection holding it.
      error = connection->last_error();
      return nullptr;
    }
    return connection;
  }
  return detail::open_sqlite(setting, error);
}

Transaction::Transaction(Connection& connection, TxMode mode) : connection_(connection) {
  if (connection_.in_transaction()) {
    // Joined: ok_ stays true and owner_ false, so this guard never ends the outer transaction;
    // `mode` is ignored.
    return;
  }
  ok_ = connection_.begin(mode);
  owner_ = ok_;
}

Transaction::~Transaction() {
  if (owner_ && !done_) {
    connection_.rollback();
  }
}

bool Transaction::commit() {
  if (!ok_) {
    return false;
  }
  if (!owner_ || done_) {
    return true;
  }
  // Set first because a refused commit also ends the transaction, leaving the destructor nothing
  // to roll back.
  done_ = true;
  return connection_.commit();
}

}  // namespace sqldb
