/*
 * Keeps a copy of the record last saved under each history name and writes single fields of it
 * back into the file's buffer on the history key. RecordSaved fills the shared store from the
 * buffer; TakeEvent looks up the entry of the control, and Restore moves the stored value into the
 * buffer and redisplays the control. Stored fields are found by their index in the table, so
 * histories that share a name must also share a table layout.
 */
#include "platform/appkit/field_history.h"

#include <map>
#include <mutex>
#include <optional>

#include "platform/appkit/window_manager.h"
#include "platform/runtime/text.h"

namespace appkit {
namespace {

// The last saved record per history name: every field of its table.
class SavedRecords {
 public:
  void Keep(const std::string& name, std::vector<data::Value> record) {
    std::lock_guard lock(mutex_);
    records_[name] = std::move(record);
  }
  // Hands out a copy, because another thread may replace the record as soon as the lock is
  // released. An unknown name or an index past the record's end gives nothing.
  std::optional<data::Value> Field(const std::string& name, std::size_t field) const {
    std::lock_guard lock(mutex_);
    const auto found = records_.find(name);
    if (found == records_.end() || field >= found->second.size()) {
      return std::nullopt;
    }
    return found->second[field];
  }
  bool Has(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return records_.contains(name);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<data::Value>> records_;
};

SavedRecords& saved_records() {
  static SavedRecords records;
  return records;
}

}  // namespace

// The default name joins caption and table with a bar, as in "Clients|CLI". It is built from the
// parameter, since manager_ is declared after name_ and is not yet set at that point.
FieldHistory::FieldHistory(WindowManager& manager, data::FileManager& file, std::string_view name)
    : file_(file),
      name_(name.empty() ? manager.window().description().caption + "|" + file.name()
                         : std::string(name)),
      manager_(manager) {
  manager.AddItem(*this);
}

// The control is looked up with the leading "?", the table's field without it.
bool FieldHistory::AddField(std::string_view use_name) {
  std::string_view label = use_name;
  if (!label.empty() && label.front() == '?') {
    label.remove_prefix(1);
  }
  return AddField(manager_.window().control(use_name), label);
}

bool FieldHistory::AddField(rt::ControlId control, std::string_view label) {
  const auto field = file_.table().find_field(label);
  if (control == 0 || !field) {
    return false;
  }
  const data::Field& described = file_.table().fields()[*field];
  // Tells which half of a date-time field the label named, as both halves share one field index.
  const bool time_half =
      !described.time_label().empty() && rt::upper(described.time_label()) == rt::upper(label);
  entries_.push_back({control, *field, time_half});
  return true;
}

bool FieldHistory::HasHistory() const {
  return saved_records().Has(name_);
}

void FieldHistory::ForgetAll() {
  saved_records().Clear();
}

void FieldHistory::WindowOpened(WindowManager& manager) {
  manager.AddAlertKey(rt::key::kFieldHistory);
}

Reply FieldHistory::TakeEvent(WindowManager& manager, const rt::Event& event) {
  if (event.kind != rt::EventKind::kAlertKey || event.key != rt::key::kFieldHistory) {
    return Reply::kPass;
  }
  // An event that carries no control is taken to mean the focused one.
  const rt::ControlId control = event.control != 0 ? event.control : manager.window().focus();
  for (const Entry& entry : entries_) {
    if (entry.control == control) {
      Restore(manager, entry);
      // Consumed even when nothing has been saved yet, in which case Restore changes nothing.
      return Reply::kConsumed;
    }
  }
  return Reply::kPass;
}

void FieldHistory::RecordSaved(WindowManager&) {
  std::vector<data::Value> record;
  const void* buffer = file_.buffer();
  for (const data::Field& field : file_.table().fields()) {
    record.push_back(field.get(buffer));
  }
  saved_records().Keep(name_, std::move(record));
}

void FieldHistory::Restore(WindowManager& manager, const Entry& entry) {
  auto saved = saved_records().Field(name_, entry.field);
  if (!saved) {
    return;
  }
  const data::Field& field = file_.table().fields()[entry.field];
  void* buffer = file_.buffer();
  // One half of a date-time pair comes back; the other keeps what was typed.
  if (field.type() == data::FieldType::kDateTime) {
    const data::Value current = field.get(buffer);
    const auto* now = std::get_if<data::DateTime>(&current);
    const auto* then = std::get_if<data::DateTime>(&*saved);
    // With 5 March 10:00 in the buffer and 1 March 08:30 saved, a time entry yields 5 March 08:30
    // and a date entry 1 March 10:00.
    data::DateTime pair{now ? now->date : rt::Date{}, now ? now->time : rt::ClockTime{}};
    if (entry.time_half) {
      pair.time = then ? then->time : rt::ClockTime{};
    } else {
      pair.date = then ? then->date : rt::Date{};
    }
    // A time cannot stand without a date, so such a pair becomes a default-constructed value.
    if (pair.date.is_null()) {
      saved.emplace();
    } else {
      saved.emplace(pair);
    }
  }
  field.set(buffer, *saved);
  manager.window().display(entry.control);
}

}  // namespace appkit
