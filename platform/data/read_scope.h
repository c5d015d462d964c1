#pragma once

#include <optional>

#include "platform/data/file_manager.h"
#include "platform/data/table.h"
#include "platform/sql/connection.h"

namespace data {

// Reads of one thread taken as one: fetches remember their answers (a
// LookupScope) and, on SQLite, every statement runs inside one read
// transaction instead of locking the file for itself. A view opens one
// around each page; a browse around a page and its row fills. Scopes nest;
// a transaction already open on the thread is joined.
class ReadScope {
 public:
  explicit ReadScope(const Table& table);
  ~ReadScope();
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  LookupScope lookups_;
  std::optional<sqldb::Transaction> read_;
};

}  // namespace data
