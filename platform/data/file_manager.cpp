/*
 * Moves single rows between a table and the record buffer: fetching by key, inserting, updating,
 * deleting and drawing counter numbers. For each thread and manager it remembers the primary key
 * and version of the row last read or written. Update and Delete put these into their WHERE
 * clause, so a row that someone else has changed since is reported as a conflict instead of being
 * overwritten. Fetches can be answered from remembered lookups, which every insert, update and
 * delete drops before doing anything else. Failures pass through Fail, which sets the last error
 * and, when asked, tells the error reporter.
 */
#include "platform/data/file_manager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/data/lookup_memory.h"
#include "platform/data/sql_values.h"
#include "platform/data/value_check.h"

namespace data {

namespace {

// Guards the list of managers only; the state of each thread needs no lock.
std::mutex registry_mutex;
std::vector<FileManager*>& registry() {
  // Built on first use, so a manager constructed during static initialization finds the list
  // ready.
  static std::vector<FileManager*> managers;
  return managers;
}

// A remembered key without a version is valid: Update and Delete then go by the key alone, with no
// check for changes made elsewhere.
struct ThreadState {
  int open = 0;
  std::optional<std::vector<Value>> remembered;
  std::optional<int64_t> version;  // of the remembered row, when known

  void remember(std::vector<Value> key, std::optional<int64_t> read_at) {
    remembered = std::move(key);
    version = read_at;
  }
  // The primary key of `record`, into the storage the last one used: a view
  // remembers every row it reads.
  void remember_row(const Table& table, const void* record, std::optional<int64_t> read_at) {
    if (!remembered) {
      remembered.emplace();
    }
    remembered->clear();
    for (const auto& part : table.primary().parts) {
      remembered->push_back(table.fields()[part.field].get(record));
    }
    version = read_at;
  }
  void forget() {
    remembered.reset();
    version.reset();
  }
};

// A thread's state of each manager it used; entries are never removed, so
// the few found last are kept by address and found again without hashing
// (a page's rows and fills ask the same managers over and over).
ThreadState& state_of(const FileManager* manager) {
  struct Found {
    const FileManager* manager = nullptr;
    ThreadState* state = nullptr;
  };
  // Pointers into this map stay valid as it grows, because unordered_map never moves its elements
  // on a rehash. The array below relies on that.
  thread_local std::unordered_map<const FileManager*, ThreadState> states;
  thread_local std::array<Found, 16> found{};
  // The slot is the address divided by 16, modulo 16: 0x1230 gives 0x123, or 291, and so slot 3. A
  // manager at 0x1330 shares that slot; the two then replace each other there and are found
  // through the map, with no state lost.
  Found& last = found[(reinterpret_cast<std::uintptr_t>(manager) >> 4) % found.size()];
  if (last.manager != manager) {
    last = {manager, &states[manager]};
  }
  return *last.state;
}

std::vector<Value> primary_values(const Table& table, const void* record) {
  std::vector<Value> values;
  for (const auto& part : table.primary().parts) {
    values.push_back(table.fields()[part.field].get(record));
  }
  return values;
}

// " WHERE C1 = ? AND C2 IS NULL …" for the key's parts, binding from `first`.
std::string key_condition(const Table& table, const Key& key, const std::vector<Value>& values) {
  // A NULL part takes no mark, since "= NULL" is never true in SQL. Callers therefore bind
  // detail::marked() of the same values, in the same order.
  std::string where;
  for (std::size_t i = 0; i < key.parts.size(); ++i) {
    where += i == 0 ? " WHERE " : " AND ";
    where += table.fields()[key.parts[i].field].column();
    where += is_null(values[i]) ? " IS NULL" : " = ?";
  }
  return where;
}

}  // namespace

FileManager::FileManager(const Table& table, BufferFn buffer) : table_(table), buffer_(buffer) {
  std::lock_guard lock(registry_mutex);
  registry().push_back(this);
}

FileManager::~FileManager() {
  std::lock_guard lock(registry_mutex);
  auto& managers = registry();
  managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

void FileManager::ForEach(const std::function<void(FileManager&)>& visit) {
  std::vector<FileManager*> managers;
  {
    std::lock_guard lock(registry_mutex);
    // Copied under the lock and visited without it, so a visit may construct another manager
    // without blocking on the mutex; that one is not part of this walk. The copy holds plain
    // pointers, so the managers must outlive the walk.
    managers = registry();
  }
  for (FileManager* manager : managers) {
    visit(*manager);
  }
}

// `fallback` is the level when no reporter is set.
Level FileManager::Report(FileError error, Level fallback) const {
  set_last_error(error);
  ErrorReporter* reporter = Errors();
  if (!reporter) {
    return fallback;
  }
  const Level level = reporter->ReportFileError(error);
  // A reporter cannot turn a failure into success: kBenign is raised to kNotify, because callers
  // take kBenign as done.
  return level == Level::kBenign ? Level::kNotify : level;
}

// Unreported failures are kFatal; for reported ones the reporter may choose another level.
Level FileManager::Fail(FileError error, bool report) const {
  if (report) {
    return Report(std::move(error), Level::kFatal);
  }
  set_last_error(std::move(error));
  return Level::kFatal;
}

// Only checks that a connection can be had and counts the opening for the calling thread. Opens
// nest, so each successful one needs its own Close.
Level FileManager::Open() {
  clear_last_error();
  FileError error;
  if (!detail::connection_for(table_, error)) {
    return Fail(std::move(error), true);
  }
  ++state_of(this).open;
  return Level::kBenign;
}

Level FileManager::Close() {
  auto& state = state_of(this);
  // A surplus Close is ignored, so the count never drops below zero and the next Open still
  // counts.
  if (state.open > 0) {
    --state.open;
  }
  return Level::kBenign;
}

bool FileManager::IsOpen() const {
  return state_of(this).open > 0;
}

// Fetch and TryFetch differ only in whether a failure reaches the error reporter. A row that is
// not there is kNotify in both and is not reported.
Level FileManager::Fetch(const Key& key) {
  return FetchImpl(key, true);
}
Level FileManager::TryFetch(const Key& key) {
  return FetchImpl(key, false);
}

Level FileManager::Fetch(std::string_view key_name) {
  const Key* key = table_.find_key(key_name);
  if (!key) {
    return Fail(detail::file_error(table_, ErrorCode::kUnknownField), true);
  }
  return FetchImpl(*key, true);
}

Level FileManager::TryFetch(std::string_view key_name) {
  const Key* key = table_.find_key(key_name);
  if (!key) {
    return Fail(detail::file_error(table_, ErrorCode::kUnknownField), false);
  }
  return FetchImpl(*key, false);
}

// Takes the key's values from the record buffer, so the caller fills those fields first. It tries
// the offered rows, then the remembered answers, and only then runs a statement. When no row is
// found, the remembered row of an earlier fetch stays in place.
Level FileManager::FetchImpl(const Key& key, bool report) {
  clear_last_error();
  if (!table_.owns(key)) {
    return Fail(detail::file_error(table_, ErrorCode::kUnknownField), report);
  }
  FileError error;
  sqldb::Connection* connection = detail::connection_for(table_, error);
  if (!connection) {
    return Fail(std::move(error), report);
  }
  void* record = buffer();
  const bool remembering = detail::remembering();
  // Offered rows are asked only while lookups are being remembered. kUnread means they cannot
  // tell, and the fetch goes on as if there were none.
  if (KeyedRows* rows = remembering ? detail::offered_rows(this, &key) : nullptr) {
    int64_t version = 0;
    switch (rows->Put(record, version)) {
      case KeyedRows::Answer::kRow:
        state_of(this).remember_row(table_, record, version);
        return Level::kBenign;
      case KeyedRows::Answer::kNone:
        set_last_error(detail::file_error(table_, ErrorCode::kNotFound));
        return Level::kNotify;
      case KeyedRows::Answer::kUnread:
        break;
    }
  }
  std::vector<Value> values;
  for (const auto& part : key.parts) {
    values.push_back(table_.fields()[part.field].get(record));
  }
  // Stays empty when lookups are not being remembered; the tests further down use that to skip
  // storing the answer.
  std::string remembered_as;
  if (remembering) {
    remembered_as = detail::lookup_name(this, &key, values);
    // Two levels of null: no pointer means this lookup is not remembered, while a pointer to a
    // null row means it is known to find nothing.
    if (const auto* found = detail::remembered_answer(remembered_as)) {
      if (!*found) {
        set_last_error(detail::file_error(table_, ErrorCode::kNotFound));
        return Level::kNotify;
      }
      detail::fill(table_, record, (*found)->values);
      state_of(this).remember_row(table_, record, (*found)->version);
      return Level::kBenign;
    }
  }
  std::string sql = "SELECT " + detail::versioned_list(table_, {}) + " FROM " + table_.name() +
                    key_condition(table_, key, values);
  // Several rows can match such a key; ordering by the primary key makes LIMIT 1 pick the first in
  // that order rather than an arbitrary one.
  if (!key.unique) {
    sql += " ORDER BY ";
    for (std::size_t i = 0; i < table_.primary().parts.size(); ++i) {
      sql += (i ? ", " : "") + table_.fields()[table_.primary().parts[i].field].column();
    }
  }
  sql += " LIMIT 1";
  std::shared_ptr<StoredRow> row;
  const bool ran = detail::run(
      *connection, table_, sql, detail::marked(values), error, [&](const sqldb::Statement& s) {
        row = std::make_shared<StoredRow>(
            StoredRow{detail::read_row(s, table_), detail::read_version(s, table_)});
      });
  if (!ran) {
    return Fail(std::move(error), report);
  }
  if (!row) {
    // The miss is remembered too, so the same lookup need not run again.
    if (!remembered_as.empty()) {
      detail::remember_answer(std::move(remembered_as), nullptr);
    }
    set_last_error(detail::file_error(table_, ErrorCode::kNotFound));
    return Level::kNotify;
  }
  // The row is used up to here and handed over only afterwards, as the move below empties the
  // pointer.
  detail::fill(table_, record, row->values);
  state_of(this).remember_row(table_, record, row->version);
  if (!remembered_as.empty()) {
    detail::remember_answer(std::move(remembered_as), std::move(row));
  }
  return Level::kBenign;
}

Level FileManager::Insert() {
  return InsertImpl(true);
}
Level FileManager::TryInsert() {
  return InsertImpl(false);
}

// The order matters: the counter number is drawn before the record is checked, so the check sees
// the values that will be stored.
Level FileManager::InsertImpl(bool report) {
  clear_last_error();
  detail::forget_lookups();
  void* record = buffer();
  if (const auto counter = table_.counter()) {
    const Field& field = table_.fields()[*counter];
    // Zero means no number was given yet. A number set by Prime or by the caller is kept.
    if (field.get(record) == Value{int64_t{0}}) {
      int64_t number = 0;
      const Level level = DrawCounter(number);
      if (level != Level::kBenign) {
        return level;
      }
      field.set(record, number);
    }
  }
  if (Level refused = Level::kBenign; Refuse(record, report, refused)) {
    return refused;
  }
  FileError error;
  sqldb::Connection* connection = detail::connection_for(table_, error);
  if (!connection) {
    return Fail(std::move(error), report);
  }
  std::string marks;
  for (std::size_t i = 0; i < table_.fields().size(); ++i) {
    marks += i ? ", ?" : "?";
  }
  const std::string sql = "INSERT INTO " + table_.name() + " (" + detail::column_list(table_, {}) +
                          ") VALUES (" + marks + ")";
  if (!detail::run(*connection, table_, sql, detail::values_of(table_, record), error)) {
    return Fail(std::move(error), report);
  }
  // A new row starts at the column's default version.
  state_of(this).remember_row(table_, record, 0);
  return Level::kBenign;
}

// Changes the row under its remembered key, not the key now in the buffer, so a primary key can
// itself be edited: with 7 remembered and 9 in the buffer, row 7 becomes row 9. With nothing
// remembered, the buffer's own key is used.
Level FileManager::Update() {
  clear_last_error();
  detail::forget_lookups();
  void* record = buffer();
  if (Level refused = Level::kBenign; Refuse(record, true, refused)) {
    return refused;
  }
  FileError error;
  sqldb::Connection* connection = detail::connection_for(table_, error);
  if (!connection) {
    return Fail(std::move(error), true);
  }
  auto& state = state_of(this);
  const std::vector<Value> key =
      state.remembered ? *state.remembered : primary_values(table_, record);
  // A flag and a number rather than an optional: g++ -O2 takes the copied
  // optional for one that may be unset where it is read.
  const bool versioned = state.remembered && state.version.has_value();
  const int64_t version = versioned ? *state.version : 0;
  const std::string column(kRowVersionColumn);
  std::string sql = "UPDATE " + table_.name() + " SET ";
  for (std::size_t i = 0; i < table_.fields().size(); ++i) {
    sql += table_.fields()[i].column() + " = ?, ";
  }
  sql += column + " = " + column + " + 1" + key_condition(table_, table_.primary(), key);
  // The values must follow the order of the marks: all fields for SET, then the key parts that are
  // not NULL, then the version.
  std::vector<Value> values = detail::values_of(table_, record);
  for (auto& value : detail::marked(key)) {
    values.push_back(std::move(value));
  }
  // For a row read at version 4 this asks for version 4 and the SET makes it 5. If another writer
  // got there first, the row is already at 5, nothing matches and `changed` is 0.
  if (versioned) {
    sql += " AND " + column + " = ?";
    values.emplace_back(version);
  }
  int64_t changed = 0;
  if (!detail::run(*connection, table_, sql, values, error, {}, &changed)) {
    return Fail(std::move(error), true);
  }
  if (changed == 0) {
    return versioned ? Conflict(*connection, key, sql)
                     : Fail(detail::file_error(table_, ErrorCode::kNotFound, sql), true);
  }
  // Follows the + 1 of the statement, so a second Update without a new fetch still matches. An
  // unknown version stays unknown.
  state.remember_row(table_, record,
                     versioned ? std::optional<int64_t>(version + 1) : std::nullopt);
  return Level::kBenign;
}

Level FileManager::Delete() {
  clear_last_error();
  detail::forget_lookups();
  FileError error;
  sqldb::Connection* connection = detail::connection_for(table_, error);
  if (!connection) {
    return Fail(std::move(error), true);
  }
  auto& state = state_of(this);
  // Unlike Update, the row to delete is the one whose key is in the buffer.
  const auto key = primary_values(table_, buffer());
  // As in Update, a flag and a number rather than a copied optional.
  const bool versioned = state.remembered && *state.remembered == key && state.version.has_value();
  const int64_t version = versioned ? *state.version : 0;
  std::string sql = "DELETE FROM " + table_.name() + key_condition(table_, table_.primary(), key);
  std::vector<Value> values = detail::marked(key);
  if (versioned) {
    sql += " AND " + std::string(kRowVersionColumn) + " = ?";
    values.emplace_back(version);
  }
  int64_t changed = 0;
  if (!detail::run(*connection, table_, sql, values, error, {}, &changed)) {
    return Fail(std::move(error), true);
  }
  if (changed == 0) {
    return versioned ? Conflict(*connection, key, sql)
                     : Fail(detail::file_error(table_, ErrorCode::kNotFound, sql), true);
  }
  // The row is gone, so a later Update must not aim at it or use its version.
  state.forget();
  return Level::kBenign;
}

// True means the caller must stop and return `level`, which is written only in that case.
bool FileManager::Refuse(const void* record, bool report, Level& level) const {
  const ValueFault fault = check_record(table_, record);
  if (!fault) {
    return false;
  }
  FileError error = detail::file_error(table_, fault.code);
  error.message = fault.message;
  level = Fail(std::move(error), report);
  return true;
}

// Called when a versioned statement changed no row. It looks the key up again: a row still there
// was changed elsewhere, otherwise it was deleted. The error carries the statement that changed
// nothing, not this SELECT.
Level FileManager::Conflict(sqldb::Connection& connection, const std::vector<Value>& key,
                            const std::string& sql) {
  bool present = false;
  FileError error;
  if (!detail::run(connection, table_,
                   "SELECT 1 FROM " + table_.name() + key_condition(table_, table_.primary(), key),
                   detail::marked(key), error, [&](const sqldb::Statement&) { present = true; })) {
    return Fail(std::move(error), true);
  }
  return Fail(
      detail::file_error(
          table_, present ? ErrorCode::kChangedElsewhere : ErrorCode::kDeletedElsewhere, sql),
      true);
}

// Forgetting goes with clearing: otherwise an Update of the emptied record would still hit the row
// read before.
void FileManager::Clear() {
  table_.clear(buffer());
  state_of(this).forget();
}

// The buffer keeps its values; the next Update goes by the key in them, without a version check.
void FileManager::Forget() {
  state_of(this).forget();
}

// Prepares an empty record for Insert. The number drawn here is not zero, so Insert keeps it and
// does not draw a second one.
Level FileManager::Prime() {
  Clear();
  clear_last_error();
  if (const auto counter = table_.counter()) {
    int64_t number = 0;
    const Level level = DrawCounter(number);
    if (level != Level::kBenign) {
      return level;
    }
    table_.fields()[*counter].set(buffer(), number);
  }
  return Level::kBenign;
}

// `number` is written only on success.
Level FileManager::DrawCounter(int64_t& number) {
  clear_last_error();
  if (!table_.counter()) {
    return Fail(detail::file_error(table_, ErrorCode::kUnknownField), true);
  }
  FileError error;
  sqldb::Connection* connection = detail::connection_for(table_, error);
  if (!connection) {
    return Fail(std::move(error), true);
  }
  // One statement each: atomic on its own, so two threads never draw the
  // same number, inside or outside a transaction.
  const std::string sql = connection->engine() == sqldb::Engine::kPostgres
                              ? "SELECT nextval(?)"
                              : "UPDATE ZORVA_COUNTERS SET VALUE = VALUE + 1 WHERE NAME = ? "
                                "RETURNING VALUE";
  // A counter named ORDERS is the sequence ORDERS_SEQ on Postgres and the row ORDERS of the
  // counters table elsewhere.
  const std::string name = connection->engine() == sqldb::Engine::kPostgres
                               ? table_.counter_name() + "_SEQ"
                               : table_.counter_name();
  std::optional<int64_t> drawn;
  if (!detail::run(*connection, table_, sql, {name}, error,
                   [&](const sqldb::Statement& s) { drawn = s.column_int(0); })) {
    return Fail(std::move(error), true);
  }
  // The statement ran but gave no row, as when the counters table has no entry of that name.
  if (!drawn) {
    return Fail(detail::file_error(table_, ErrorCode::kUnknownField, sql), true);
  }
  number = *drawn;
  return Level::kBenign;
}

// Takes the buffer's primary key as the row to update next. The known version is kept only if the
// key is the same as before: going from row 7 to row 8 drops it, since it was the version of row
// 7.
void FileManager::Remember() {
  auto& state = state_of(this);
  std::vector<Value> key = primary_values(table_, buffer());
  const bool same_row = state.remembered && *state.remembered == key;
  state.remember(std::move(key), same_row ? state.version : std::nullopt);
}

// For a row the caller has put into the buffer itself and whose version it knows.
void FileManager::Remember(int64_t version) {
  state_of(this).remember_row(table_, buffer(), version);
}

std::optional<std::vector<Value>> FileManager::Remembered() const {
  return state_of(this).remembered;
}

std::optional<int64_t> FileManager::RememberedVersion() const {
  const auto& state = state_of(this);
  return state.remembered ? state.version : std::nullopt;
}

// Reads the row as it now stands in the database, leaving the buffer and the remembered state
// alone. It picks the key as Update does, so it finds the row an Update would change.
Level FileManager::ReadStored(StoredRow& row) {
  clear_last_error();
  FileError error;
  sqldb::Connection* connection = detail::connection_for(table_, error);
  if (!connection) {
    return Fail(std::move(error), true);
  }
  const auto& state = state_of(this);
  const std::vector<Value> key =
      state.remembered ? *state.remembered : primary_values(table_, buffer());
  const std::string sql = "SELECT " + detail::versioned_list(table_, {}) + " FROM " +
                          table_.name() + key_condition(table_, table_.primary(), key);
  bool found = false;
  if (!detail::run(*connection, table_, sql, detail::marked(key), error,
                   [&](const sqldb::Statement& s) {
                     // `row` is written only when the database gives one; on kNotify it is as the
                     // caller passed it.
                     row.values = detail::read_row(s, table_);
                     row.version = detail::read_version(s, table_);
                     found = true;
                   })) {
    return Fail(std::move(error), true);
  }
  if (!found) {
    set_last_error(detail::file_error(table_, ErrorCode::kNotFound, sql));
    return Level::kNotify;
  }
  return Level::kBenign;
}

// Makes `row` the state the next Update is checked against. After a conflict, ReadStored followed
// by Adopt lets Update write the buffer over the row's present version. The values must be in
// table field order, as ReadStored leaves them.
void FileManager::Adopt(const StoredRow& row) {
  std::vector<Value> key;
  for (const auto& part : table_.primary().parts) {
    key.push_back(row.values[part.field]);
  }
  state_of(this).remember(std::move(key), row.version);
}

}  // namespace data
