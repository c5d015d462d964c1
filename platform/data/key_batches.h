#pragma once

// The statements of fetches by many keys at once; internal to the data layer
// (FileManager::FetchTogether and KeyedRows).

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/errors.h"
#include "platform/data/table.h"
#include "platform/data/value.h"
#include "platform/sql/connection.h"
#include "platform/sql/statement.h"

namespace data::detail {

// One statement asking a table for the rows of some of a fetch's distinct
// key values: on SQLite up to a few dozen of them, an IN list padded to a
// power of two with the last one (so a table sees a handful of statement
// texts); on PostgreSQL a key of texts and integers asks all of them as
// arrays, one text for any number. Every column is selected, then the row's
// version (versioned_list); a key that is not unique is read in primary key
// order, so the first row of each value is the one Fetch reads.
struct KeyBatch {
  std::size_t owner = 0;  // which of the caller's fetches
  std::size_t from = 0;   // its first distinct value asked
  std::size_t count = 0;
  const std::string* sql = nullptr;  // in the caller's KeyTexts
  std::unique_ptr<sqldb::Statement> statement;
};

// The statement texts of one table and key, each written once: the arrays'
// and, by the number of values an IN list asks, the lists'.
struct KeyTexts {
  std::string arrays;
  std::map<std::size_t, std::string> lists;
};

// Part `part` of the distinct key value `place` (from 0) of a fetch.
using KeyValueAt = std::function<const Value&(std::size_t place, std::size_t part)>;

// Prepares and binds the statements asking `table` by `key` for `count`
// distinct values (none holding a NULL, each staying where it is, unchanged,
// while the batches' statements live), appending them to `batches`, their
// texts from `texts` (written there the first time). False, with `error`,
// when one cannot be prepared.
bool PrepareKeyBatches(sqldb::Connection& connection, const Table& table, const Key& key,
                       std::size_t count, const KeyValueAt& value, std::size_t owner,
                       KeyTexts& texts, std::vector<KeyBatch>& batches, FileError& error);

// Starts every batch's statement at once: over a server one round trip for all.
void RunKeyBatches(sqldb::Connection& connection, std::vector<KeyBatch>& batches);

}  // namespace data::detail
