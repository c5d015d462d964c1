#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/data/errors.h"
#include "platform/data/table.h"
#include "platform/data/value.h"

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

// Reads and writes one table through this thread's record buffer. One file
// manager serves every thread; the buffer, open count and remembered row are
// per thread. Every operation returns a level and leaves its error in
// last_error() (kNone when it went well). Failures of Fetch, Insert, Update,
// Delete, Prime and DrawCounter also go to the error handler set by SetErrors,
// whose answer is returned (never kBenign for a failure); TryFetch and
// TryInsert tell nobody. A missing row is no failure: Fetch answers kNotify.
// Nothing throws.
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

  // Writes the buffer as a new row. A counter field still 0 is drawn first.
  Level Insert();
  Level TryInsert();
  // Writes the buffer over the row last fetched, inserted or read by a view
  // on this thread (so key fields may change), or else over the row with the
  // buffer's primary key.
  Level Update();
  // Deletes the row with the buffer's primary key. Relations' rules are the
  // relation manager's (RelationManager::Delete).
  Level Delete();

  // Empties the buffer and forgets the remembered row.
  void Clear();
  // Clear, then draw the counter field's next number.
  Level Prime();
  // The next number of the table's counter, written nowhere.
  Level DrawCounter(int64_t& number);

  // Takes the buffer's primary key as the row Update writes over (for a row
  // a view placed in the buffer).
  void Remember();
  // The primary key values of the row Update writes over, when one is
  // remembered on this thread.
  std::optional<std::vector<Value>> Remembered() const;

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

  const Table& table_;
  BufferFn buffer_;
  std::atomic<ErrorReporter*> errors_{nullptr};
};

}  // namespace data
