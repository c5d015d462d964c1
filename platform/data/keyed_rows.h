#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/data/file_manager.h"
#include "platform/data/table.h"
#include "platform/data/value.h"
#include "platform/sql/connection.h"
#include "platform/sql/statement.h"

namespace data {

namespace detail {
struct KeyTexts;
}

// The rows of one table that the pages of a list look up by one key, read
// for all of a page's keys at once and held compactly: every text of every
// row in one block, the other values beside it, each row found by its key's
// values (their bytes, kind by kind). Each row is the one Fetch reads for
// its key (the first in primary key order for a key that is not unique),
// with its version.
//
// The rows serve the next pages too, but only while the database is as it
// was when they were read: each page (NextPage) compares the connection's
// mark (sqldb::DataMark) with the one they were read at, and forgets them
// all when it differs, when there is none (always on PostgreSQL; on SQLite
// outside a read that has begun, or while this connection holds uncommitted
// writes) or when more than kMostKeys keys are held. A page never shows a
// row older than what its own read sees.
class KeyedRows {
 public:
  static constexpr std::size_t kMostKeys = 4096;

  KeyedRows(FileManager& file, const Key& key);
  ~KeyedRows();
  KeyedRows(const KeyedRows&) = delete;
  KeyedRows& operator=(const KeyedRows&) = delete;

  FileManager& file() const { return file_; }
  const Key& key() const { return key_; }

  // Notes the key's values now in the file's buffer (the buffer's other
  // fields do not matter), to be read by ReadTogether; a value holding a
  // NULL is never asked.
  void Note();
  // Reads every key noted in `tables` and not yet read, every table's
  // statements started at once (one round trip over a server). Keys whose
  // statement failed stay unread. Inside a LookupScope the tables' rows then
  // serve the scope's fetches by the same key too (FileManager::Fetch), until
  // the scope ends, the thread writes or the table is cleared.
  static void ReadTogether(const std::vector<KeyedRows*>& tables);

  enum class Answer { kRow, kNone, kUnread };
  // The row of the key's values now in `record` (a record of the table):
  // kRow writes it into the record (every field; those of the key hold its
  // values already) and sets `version`; kNone when the table has none;
  // kUnread when the key was not read.
  Answer Put(void* record, int64_t& version);
  // Takes the answer of a fetch made alone for the key now in `record`: its
  // row when `found` (the record's values, read at `version`), else none.
  void Keep(const void* record, bool found, int64_t version);

  // Keys answered (a row or none).
  std::size_t size() const { return answered_; }
  // A new page: the rows held serve it if the database is still as it was
  // when they were read (checked at the page's first use, inside its read).
  void NextPage() { checked_ = false; }
  // Forgets every row held, keeping the memory they took.
  void Clear();

 private:
  // Where a key stands: noted and not read, read and missing, or its row.
  static constexpr int32_t kNoted = -2;
  static constexpr int32_t kMissing = -1;
  // A key's place, held while its generation is the rows' own: rows
  // forgotten leave their keys' places (and their memory) to the keys of the
  // next pages.
  struct Slot {
    uint32_t generation = 0;
    int32_t row = kNoted;
  };
  struct Cell {
    uint32_t at = 0;  // a text's place in texts_
    uint32_t size = 0;
    Value value;  // the other kinds
  };

  // The key's values in `record` as bytes into probe_; false when one is NULL.
  bool Probe(const void* record);
  using Place = std::pair<const std::string, Slot>;
  // The place of the key in probe_, made for it (noted) when it is not held;
  // true when it was made.
  std::pair<Place*, bool> Take();
  // Where the key in probe_ stands; null when it is not held.
  int32_t* Held();
  // Once a page: the rows held are forgotten unless the database is as it
  // was when they were read.
  void Check();
  void DropRows();
  // A new row of cells at the end, its number returned.
  int32_t AddRow(int64_t version);
  void ReadBatch(sqldb::Statement& statement, std::size_t from, std::size_t count);
  void DropPending();

  FileManager& file_;
  const Key& key_;
  std::unique_ptr<detail::KeyTexts> statements_;  // the texts of its statements
  // The fields a row is written into a record with: the key's hold its
  // values already, byte for byte.
  std::vector<std::size_t> written_;
  std::string probe_;
  std::optional<sqldb::DataMark> mark_;  // what the rows held were read at
  bool checked_ = false;
  std::unordered_map<std::string, Slot> slots_;
  uint32_t generation_ = 0;
  std::size_t held_ = 0;  // keys of this generation
  // The places of the keys noted, in the order noted (repeats too): a page's
  // fills ask for them in that order, so Put finds the next without hashing
  // (and hashes when it is another).
  std::vector<Place*> noted_;
  std::size_t next_noted_ = 0;
  // Noted and not read: each key's values (one per key part, side by side;
  // those past the keys noted keep their storage for the next) and its slot.
  std::vector<Value> pending_;
  std::vector<int32_t*> pending_slots_;
  std::string texts_;
  std::vector<Cell> cells_;  // a row's cells side by side, one per field
  std::vector<int64_t> versions_;
  std::size_t answered_ = 0;
};

}  // namespace data
