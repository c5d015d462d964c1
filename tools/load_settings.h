#pragma once

#include <string>

#include "platform/sql/connection.h"

namespace admin {

// What the engine is told for the length of one bulk load, inside its
// transaction: memory enough to build an index on millions of rows at once
// (on PostgreSQL with parallel workers), and on PostgreSQL no JIT compiling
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

// On SQLite, a bulk load that is not part of a caller's transaction writes
// its pages once, into the database file, under a rollback journal (the pages
// it adds need none), instead of into the write-ahead log and then again at
// its checkpoint. WAL mode, in which every connection opens the database, is
// back when the load ends. Made before the load's first transaction.
class LoadJournal {
 public:
  explicit LoadJournal(sqldb::Connection& connection);
  ~LoadJournal();
  LoadJournal(const LoadJournal&) = delete;
  LoadJournal& operator=(const LoadJournal&) = delete;

 private:
  sqldb::Connection& connection_;
  bool switched_ = false;
};

// What each PostgreSQL session that builds a loaded table's index after the
// load runs first: memory for its sort and a share of the parallel workers.
const char* IndexSessionSettings();

}  // namespace admin
