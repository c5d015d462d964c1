#pragma once

#include <string>

#include "platform/sql/connection.h"

namespace admin {

// What the engine is told for the length of one bulk load, inside its
// transaction: memory enough to build an index on millions of rows at once
// (with helper threads or parallel workers), and on PostgreSQL no JIT compiling
// of statements that run a few thousand times each. The connection's own
// settings are back when it ends.
class LoadSettings {
 public:
  explicit LoadSettings(sqldb::Connection& connection);
  ~LoadSettings();
  LoadSettings(const LoadSettings&) = delete;
  LoadSettings& operator=(const LoadSettings&) = delete;

  // False when the engine refused them; the connection's last_error() says why.
  bool ok() const { return ok_; }

 private:
  sqldb::Connection& connection_;
  std::string restore_;  // SQLite: the pragmas as they were
  bool ok_ = true;
};

// What each PostgreSQL session that builds a loaded table's index after the
// load runs first: memory for its sort and a share of the parallel workers.
const char* IndexSessionSettings();

}  // namespace admin
