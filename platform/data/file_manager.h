#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/data/errors.h"
#include "platform/data/table.h"
#include "platform/data/value.h"

namespace sqldb {
class Connection;
}

namespace data {

// This thread's record buffer of a table, e.g. a function returning the
// address of a `thread_local` record (keep large records on the heap).
using BufferFn = void* (*)();

// While one lives on a thread, fetches by key on that thread remember their
// answer (the row, or that there is none), so a page whose rows look up the
// same employee or client again and again asks the database once. Any
// insert, update or delete on the thread forgets everything remembered.
// Views open one around each page; scopes nest.
class LookupScope {
 public:
  LookupScope();
  ~LookupScope();
  LookupScope(const LookupScope&) = delete;
  LookupScope& operator=(const LookupScope&) = delete;
};

// A row as the database holds it now: one value per field, and its version.
struct StoredRow {
  std::vector<Value> values;
  int64_t version = 0;
};

class FileManager;

// One table's part of FileManager::FetchTogether: the rows of `file` by `key`
// for each of `keys`, as FetchMany answers them.
struct ManyFetch {
  FileManager* file = nullptr;
  const Key* key = nullptr;
  std::vector<std::vector<Value>> keys;
  std::vector<std::shared_ptr<const StoredRow>> answers;
  Level level = Level::kBenign;  // kFatal when it failed, with its error
  FileError error;
};

// Reads and writes one table through this thread's record buffer. One file
// manager serves every thread; the buffer, open count and remembered row are
// per thread. Every operation returns a level and leaves its error in
// last_error() (kNone when it went well). Failures of Fetch, Insert, Update,
// Delete, Prime and DrawCounter also go to the error handler set by SetErrors,
// whose answer is returned (never kBenign for a failure); TryFetch and
// TryInsert tell nobody. A missing row is no failure: Fetch answers kNotify.
// Nothing throws.
//
// The row remembered on a thread carries the version it was read at (by a
// fetch, an insert or a view). Update and Delete write only that version, in
// the statement's own WHERE: when another window, thread or program changed
// or deleted the row since, nothing is written and the error is
// kChangedElsewhere or kDeletedElsewhere (one more statement tells them apart,
// only then). Insert and Update refuse, before any statement, a value the
// field cannot hold (check_value), with the field and its rule in the error.
class FileManager {
 public:
  FileManager(const Table& table, BufferFn buffer);
  FileManager(const FileManager&) = delete;
  FileManager& operator=(const FileManager&) = delete;
  virtual ~FileManager();

  const Table& table() const { return table_; }
  const std::string& name() const { return table_.name(); }
  void* buffer() const { return buffer_(); }
  // The buffer as its record type (the type the table's fields were made for).
  template <class Record>
  Record& record() const {
    return *static_cast<Record*>(buffer_());
  }

  // Safe to call while other threads use the manager.
  void SetErrors(ErrorReporter* reporter) { errors_.store(reporter); }
  ErrorReporter* Errors() const { return errors_.load(); }

  // Counted per thread; opening makes sure this thread's connection works.
  // The other operations open nothing themselves and work without Open.
  Level Open();
  Level Close();
  bool IsOpen() const;

  // Reads the row whose key fields equal the buffer's into the buffer (the
  // first in key order for a key that is not unique). Not found: kNotify,
  // last_error() kNotFound, and the buffer keeps its values.
  Level Fetch(const Key& key);
  Level Fetch(std::string_view key_name);
  Level TryFetch(const Key& key);
  Level TryFetch(std::string_view key_name);
  // The rows of many fetches by one key at once, in one statement per few
  // dozen values (on PostgreSQL one for all, a key of texts and integers
  // asked as arrays): answers[i] is the row (its values, one per field, and its
  // version) that Fetch would read for keys[i] (values of the key's fields),
  // or null when there is none; the same values share one row. Inside a
  // LookupScope every answer is remembered as Fetch remembers it, so the
  // fetches that follow ask the database nothing. The buffer is left alone;
  // values holding a NULL are not asked (no answer). Failures are not
  // reported: kFatal with last_error().
  Level FetchMany(const Key& key, const std::vector<std::vector<Value>>& keys,
                  std::vector<std::shared_ptr<const StoredRow>>& answers);
  // Many FetchMany of one or more tables at once, on this thread's
  // connection: every statement is started before the first answer is read,
  // so over a server they cost one round trip together. last_error() is the
  // error of the last one that failed.
  static void FetchTogether(std::vector<ManyFetch>& fetches);

  // Writes the buffer as a new row. A counter field still 0 is drawn first.
  Level Insert();
  Level TryInsert();
  // Writes the buffer over the row last fetched, inserted or read by a view
  // on this thread (so key fields may change) at the version it was read, or
  // else over the row with the buffer's primary key, whatever its version.
  Level Update();
  // Deletes the row with the buffer's primary key; at the version it was read
  // when it is the remembered row. Relations' rules are the relation
  // manager's (RelationManager::Delete).
  Level Delete();

  // Empties the buffer and forgets the remembered row.
  void Clear();
  // Forgets the remembered row and leaves the buffer alone: Update then
  // writes over the row with the buffer's primary key, whatever its version.
  void Forget();
  // Clear, then draw the counter field's next number.
  Level Prime();
  // The next number of the table's counter, written nowhere.
  Level DrawCounter(int64_t& number);

  // Takes the buffer's primary key as the row Update writes over (for a row
  // a view placed in the buffer). The version stays when it is the row
  // already remembered, and is unknown otherwise.
  void Remember();
  // The same, for a row read at `version`.
  void Remember(int64_t version);
  // The primary key values of the row Update writes over, when one is
  // remembered on this thread.
  std::optional<std::vector<Value>> Remembered() const;
  // The version the remembered row was read at, when known.
  std::optional<int64_t> RememberedVersion() const;

  // The remembered row (else the buffer's) as stored now, without touching
  // the buffer: kBenign, or kNotify when it is gone. Failures are reported.
  Level ReadStored(StoredRow& row);
  // Takes `row` as the row Update and Delete write over, at its version: the
  // buffer may then hold other values (a reload with the user's changes kept).
  void Adopt(const StoredRow& row);

  // Keeps `error` as last_error(), tells the handler and returns its level;
  // `fallback` when no handler is set.
  Level Report(FileError error, Level fallback) const;

  // Every file manager alive in the process, e.g. to give them all one error
  // handler. Managers register themselves when built.
  static void ForEach(const std::function<void(FileManager&)>& visit);

 private:
  Level FetchImpl(const Key& key, bool report);
  Level InsertImpl(bool report);
  Level Fail(FileError error, bool report) const;
  // Refuses a record holding a value its field cannot hold.
  bool Refuse(const void* record, bool report, Level& level) const;
  // After a versioned write that touched no row: changed or deleted elsewhere.
  Level Conflict(sqldb::Connection& connection, const std::vector<Value>& key,
                 const std::string& sql);

  const Table& table_;
  BufferFn buffer_;
  std::atomic<ErrorReporter*> errors_{nullptr};
};

}  // namespace data
