#pragma once

// Change notices: every committed insert, change or delete of a table the
// dictionary announces (TableDefinition::announced) is told to the programs
// working on the database, with the table, the row's key and who wrote it.
// The writer's own transaction announces it (PostgreSQL NOTIFY, SQLite a
// change-log row written by a trigger), so a rolled-back write announces
// nothing.
//
// How to use it: subscribe with the tables you show and a handler; the
// handler runs on the process's one watcher thread (never the GUI thread,
// never yours) with each batch of notices as it arrives. Keep it short: copy
// what you need and post it to your own thread (appkit's browses post a
// runtime event to their window). Do not subscribe or unsubscribe from inside
// a handler. Ending the subscription (its destructor) waits for a delivery in
// progress to it, so the handler may use whatever outlives the subscription.
//
//   data::set_writer_user(user);                   // the sign-in does this
//   auto watch = data::subscribe_changes({"RSO"}, [&](const data::ChangeBatch& batch) {
//     for (const data::ChangeNotice& notice : batch) {
//       if (notice.kind == data::ChangeKind::kAnything || !notice.from_this_program()) { … }
//     }
//   });
//
// A notice of kind kAnything (table empty) says notices may have been lost
// (the watcher reconnected to the server, or fell behind the change log):
// refill everything once.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

enum class ChangeKind {
  kInsert,
  kChange,
  kDelete,
  kAnything,  // anything may have changed: refill every list once
};

// Who made a change: the user signed in at the writing program (VLX:USUARIO,
// set by the sign-in; empty for a program that signed nobody in, e.g. the
// admin tool) and the writing program's id (program_id() in that process).
struct Writer {
  std::string user;
  std::string program;
};

// An announced field's value before and after the change, as the database
// gives it as text (a text without trailing blanks, a number in digits, a
// date as YYYY-MM-DD).
// `before` is empty on an insert, `after` on a delete.
struct AnnouncedValue {
  std::string field;  // the label, "RSO:REVISOR"
  std::string before;
  std::string after;
};

struct ChangeNotice {
  std::string table;  // the table's prefix, "RSOS"; empty for kAnything
  ChangeKind kind = ChangeKind::kAnything;
  // The row's primary-key values as text, in the key's order: {"1234"} for
  // RSO, {"1234", "2"} for RSOS. Empty for kAnything.
  std::vector<std::string> key;
  // The row's version (ZORVA_VERSION) after an insert or change; 0 after a
  // delete. A form that read another version knows the row changed.
  int64_t version = 0;
  // The table's announced fields (TableDefinition::announced), in that order.
  std::vector<AnnouncedValue> values;
  Writer writer;

  // The announced field `label` (case-insensitive), or null.
  const AnnouncedValue* value(std::string_view label) const;
  // Written by this process (any of its threads).
  bool from_this_program() const;
};

class Table;

// The key a notice of the row in `record` (a buffer of `table`) carries, to
// compare with ChangeNotice::key: integers in digits, texts without trailing
// blanks, dates as YYYY-MM-DD.
std::vector<std::string> notice_key(const Table& table, const void* record);

using ChangeBatch = std::vector<ChangeNotice>;
using ChangeHandler = std::function<void(const ChangeBatch&)>;

// This process's id as writers carry it: the host name, the process number
// and its start time, so a program started again is another program.
const std::string& program_id();

// The user this process's writes carry from now on (every connection,
// already open or not); the sign-in sets it.
void set_writer_user(std::string_view user);
std::string writer_user();

// Ends its subscription when destroyed or reset; move-only.
class ChangeSubscription {
 public:
  ChangeSubscription() = default;
  explicit ChangeSubscription(std::uint64_t id) : id_(id) {}
  ~ChangeSubscription() { reset(); }
  ChangeSubscription(ChangeSubscription&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  ChangeSubscription& operator=(ChangeSubscription&& other) noexcept;
  ChangeSubscription(const ChangeSubscription&) = delete;
  ChangeSubscription& operator=(const ChangeSubscription&) = delete;

  // After it returns the handler is not running and is never called again.
  void reset();
  bool active() const { return id_ != 0; }

 private:
  std::uint64_t id_ = 0;
};

// Calls `handler` on the watcher thread with the notices of `tables`
// (prefixes, any case; empty: every announced table) and every kAnything
// notice, each batch in commit order. Batches come at most once per `gap`:
// the first notice after a quiet spell at once, the ones that follow within
// the gap together when it has passed (a burst is one batch). The first
// subscription starts the watcher on the process's database
// (sqldb::database(), followed when it changes); the last one ending stops
// it. Notices of writes committed before subscribe_changes returns may or
// may not arrive: read what you show after subscribing.
ChangeSubscription subscribe_changes(std::vector<std::string> tables, ChangeHandler handler,
                                     std::chrono::milliseconds gap = std::chrono::milliseconds{0});

}  // namespace data
