/*
 * Turns script text into record buffer values and back again. A label is resolved to a file
 * manager and a field index, and the text is then parsed according to the field's type.
 * GatherBuffers uses the calling thread's own buffers as working space to build whole rows, puts
 * the old contents back and hands out a flat list of values. ApplyBuffers sets that list later
 * into the buffers of whichever thread calls it, so gathering must come first.
 */
#include "suite/host/drive/record_fields.h"

#include <cstdio>
#include <map>

#include "platform/runtime/text.h"
#include "suite/kd70/files.h"

namespace host::drive {
namespace {

std::string DateText(rt::Date date) {
  // A null date becomes empty text, which FieldValue accepts back for a date field.
  if (date.is_null()) {
    return {};
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", date.year(), date.month(), date.day());
  return text;
}

std::string TimeText(rt::ClockTime time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hours(), time.minutes(), time.seconds());
  return text;
}

std::optional<rt::Date> ParseDate(std::string_view text) {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  char rest = 0;
  // The trailing %c catches anything after the day: "2024-03-05" converts exactly three items,
  // while "2024-03-05x" converts four and is refused. Whether such a day exists is left to
  // from_ymd.
  if (std::sscanf(std::string{text}.c_str(), "%d-%u-%u%c", &year, &month, &day, &rest) != 3) {
    return std::nullopt;
  }
  return rt::Date::from_ymd(year, month, day);
}

std::optional<rt::ClockTime> ParseTime(std::string_view text) {
  int hours = -1;
  int minutes = -1;
  int seconds = -1;
  char rest = 0;
  // Seconds are required: "10:30" converts only two items and gives nothing.
  if (std::sscanf(std::string{text}.c_str(), "%d:%d:%d%c", &hours, &minutes, &seconds, &rest) !=
      3) {
    return std::nullopt;
  }
  return rt::ClockTime::from_hms(hours, minutes, seconds);
}

// The values stand in field order, so position i belongs to field i; Restore and GatherBuffers
// both rely on this.
std::vector<data::Value> Snapshot(const data::FileManager& file) {
  std::vector<data::Value> values;
  for (const data::Field& field : file.table().fields()) {
    values.push_back(field.get(file.buffer()));
  }
  return values;
}

// The values must come from a Snapshot of the same file, since they are matched by position
// without a length check.
void Restore(const data::FileManager& file, const std::vector<data::Value>& values) {
  const auto& fields = file.table().fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    fields[i].set(file.buffer(), values[i]);
  }
}

}  // namespace

std::optional<BufferField> FindBufferField(std::string_view label) {
  // In "RSO:REVISOR" the part before the colon picks the file, and the whole label then finds the
  // field in its table.
  const std::size_t colon = label.find(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  data::FileManager* file = kd70::FindFileManager(label.substr(0, colon));
  if (file == nullptr) {
    return std::nullopt;
  }
  const std::optional<std::size_t> index = file->table().find_field(label);
  if (!index) {
    return std::nullopt;
  }
  return BufferField{file, *index};
}

std::string FieldText(const BufferField& field) {
  const data::Value value = field.field().get(field.file->buffer());
  if (const auto* number = std::get_if<int64_t>(&value)) {
    return std::to_string(*number);
  }
  if (const auto* date = std::get_if<rt::Date>(&value)) {
    return DateText(*date);
  }
  if (const auto* time = std::get_if<rt::ClockTime>(&value)) {
    return TimeText(*time);
  }
  if (const auto* both = std::get_if<data::DateTime>(&value)) {
    // A null date hides the time as well, whatever the time holds.
    return both->date.is_null() ? std::string{} : DateText(both->date) + " " + TimeText(both->time);
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    return std::string{rt::clip(*text)};
  }
  return {};
}

std::optional<data::Value> FieldValue(const data::Field& field, std::string_view text,
                                      std::string& why) {
  switch (field.type()) {
    case data::FieldType::kInteger:
    case data::FieldType::kByte: {
      long long number = 0;
      char rest = 0;
      // Exactly one item must convert: "12" passes, "12a" converts two, and empty text converts
      // none, so an empty number is an error although an empty date is not.
      if (std::sscanf(std::string{text}.c_str(), "%lld%c", &number, &rest) != 1) {
        why = field.label() + " takes a number, not \"" + std::string{text} + "\"";
        return std::nullopt;
      }
      return data::Value{static_cast<int64_t>(number)};
    }
    case data::FieldType::kDate:
      if (text.empty()) {
        return data::Value{};
      }
      if (std::optional<rt::Date> date = ParseDate(text)) {
        return data::Value{*date};
      }
      why = field.label() + " takes a date yyyy-mm-dd, not \"" + std::string{text} + "\"";
      return std::nullopt;
    case data::FieldType::kClock:
      if (std::optional<rt::ClockTime> time = ParseTime(text)) {
        return data::Value{*time};
      }
      why = field.label() + " takes a time hh:mm:ss, not \"" + std::string{text} + "\"";
      return std::nullopt;
    case data::FieldType::kDateTime: {
      if (text.empty()) {
        return data::Value{};
      }
      const std::size_t blank = text.find(' ');
      // Without a blank, substr takes the whole text as the date and the time becomes midnight, so
      // "2024-03-05" means "2024-03-05 00:00:00".
      std::optional<rt::Date> date = ParseDate(text.substr(0, blank));
      std::optional<rt::ClockTime> time = blank == std::string_view::npos
                                              ? rt::ClockTime::from_hms(0, 0, 0)
                                              : ParseTime(text.substr(blank + 1));
      if (date && time) {
        return data::Value{data::DateTime{*date, *time}};
      }
      why = field.label() + " takes a date and a time \"yyyy-mm-dd hh:mm:ss\", not \"" +
            std::string{text} + "\"";
      return std::nullopt;
    }
    case data::FieldType::kText:
      return data::Value{std::string{text}};
  }
  return std::nullopt;
}

// Parses every field before touching a buffer, so an unknown label or unreadable text returns with
// nothing to undo. When a later table's row is missing, the entries of earlier tables are already
// in `values`.
std::string GatherBuffers(const std::vector<std::pair<std::string, std::string>>& fields,
                          BufferValues& values) {
  // The fields named, table by table, in the order the script names them.
  std::map<data::FileManager*, std::vector<std::pair<BufferField, data::Value>>> by_table;
  // The map sorts by pointer, which can differ from run to run; this list keeps the order of first
  // mention.
  std::vector<data::FileManager*> order;
  for (const auto& [label, text] : fields) {
    std::optional<BufferField> field = FindBufferField(label);
    if (!field) {
      return "no record buffer has a field " + label;
    }
    std::string why;
    std::optional<data::Value> value = FieldValue(field->field(), text, why);
    if (!value) {
      return why;
    }
    if (by_table.find(field->file) == by_table.end()) {
      order.push_back(field->file);
    }
    by_table[field->file].emplace_back(*field, std::move(*value));
  }
  for (data::FileManager* file : order) {
    const std::vector<data::Value> saved = Snapshot(*file);
    // Clearing first keeps what the calling thread had in the buffer out of the fields the script
    // does not name.
    file->table().clear(file->buffer());
    const auto& given = by_table[file];
    // The key fields must be in the buffer before the fetch, which reads the key from there.
    for (const auto& [field, value] : given) {
      field.field().set(file->buffer(), value);
    }
    const data::Key& primary = file->table().primary();
    // With a two-part key and only one part named this ends up false: no row is read, and the
    // record is the cleared buffer plus the given fields.
    bool whole_key = true;
    std::string key_text;
    for (const data::KeyPart& part : primary.parts) {
      bool named = false;
      for (const auto& [field, value] : given) {
        named = named || field.index == part.field;
      }
      whole_key = whole_key && named;
      key_text += (key_text.empty() ? "" : ", ") + file->table().fields()[part.field].label() +
                  " = " + FieldText(BufferField{file, part.field});
    }
    if (whole_key && file->TryFetch(primary) != data::Level::kBenign) {
      Restore(*file, saved);
      return "no row of " + file->name() + " has " + key_text;
    }
    // A fetched row has overwritten the buffer, so the given values go over it a second time;
    // without a fetch this only repeats them.
    for (const auto& [field, value] : given) {
      field.field().set(file->buffer(), value);
    }
    const std::vector<data::Value> ready = Snapshot(*file);
    // Every field of the table is handed on, not just the given ones, so that applying them
    // replaces the whole record.
    for (std::size_t i = 0; i < ready.size(); ++i) {
      values.emplace_back(BufferField{file, i}, ready[i]);
    }
    Restore(*file, saved);
  }
  return {};
}

void ApplyBuffers(const BufferValues& values) {
  for (const auto& [field, value] : values) {
    field.field().set(field.file->buffer(), value);
  }
}

}  // namespace host::drive
