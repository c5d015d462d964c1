/*
 * Converts between the members of a record and Value, the form in which file managers bind and
 * read columns. The value_of overloads turn a member into a Value; the assign overloads go the
 * other way and refuse a wrong kind or a number out of range before touching the target. The
 * getters and setters built by the templates in field.h call them, and clear() goes through those
 * setters.
 */
#include "platform/data/field.h"

#include <utility>

#include "platform/data/names.h"

namespace data {

Field::Field(std::string label, std::string time_label, std::string column, FieldType type,
             std::size_t width, Getter get, Setter set, TextSetter set_text, TextGetter get_text)
    : label_(std::move(label)),
      time_label_(std::move(time_label)),
      column_(std::move(column)),
      type_(type),
      width_(width),
      get_(get),
      set_(set),
      set_text_(set_text),
      get_text_(get_text) {}

bool Field::answers_to(std::string_view label) const {
  return detail::iequal(label, label_) ||
         (!time_label_.empty() && detail::iequal(label, time_label_));
}

void Field::clear(void* record) const {
  switch (type_) {
    case FieldType::kInteger:
    case FieldType::kByte:
      set_(record, int64_t{0});
      break;
    case FieldType::kDate:
    case FieldType::kDateTime:
      // The setter of a date-time pair resets both its date and its time on this value.
      set_(record, std::monostate{});
      break;
    case FieldType::kClock:
      set_(record, rt::ClockTime{});
      break;
    case FieldType::kText:
      set_text(record, {});
      break;
  }
}

namespace detail {

std::string column_of(std::string_view label) {
  // Cuts at the first colon only; a label without one is returned whole.
  const auto colon = label.find(':');
  return std::string(colon == std::string_view::npos ? label : label.substr(colon + 1));
}

Value value_of(int32_t v) {
  return int64_t{v};
}
Value value_of(uint8_t v) {
  return int64_t{v};
}
Value value_of(rt::Date v) {
  // A null date travels as monostate, which assign() turns back into an empty date.
  if (v.is_null()) {
    return std::monostate{};
  }
  return v;
}
Value value_of(rt::ClockTime v) {
  return v;
}
Value value_of(std::string_view v) {
  return std::string(v);
}

namespace {
// An integer however the value carries it.
bool integer_of(const Value& value, int64_t& out) {
  if (const auto* i = std::get_if<int64_t>(&value)) {
    out = *i;
    return true;
  }
  if (const auto* c = std::get_if<rt::ClockTime>(&value)) {
    out = c->value();
    return true;
  }
  return false;
}
}  // namespace

bool assign(int32_t& target, const Value& value) {
  int64_t v = 0;
  // Checked in 64 bits before narrowing, so a large value is refused rather than wrapped.
  if (!integer_of(value, v) || v < INT32_MIN || v > INT32_MAX) {
    return false;
  }
  target = static_cast<int32_t>(v);
  return true;
}

bool assign(uint8_t& target, const Value& value) {
  int64_t v = 0;
  // 256 is refused here; the cast alone would make it 0.
  if (!integer_of(value, v) || v < 0 || v > 255) {
    return false;
  }
  target = static_cast<uint8_t>(v);
  return true;
}

bool assign(rt::Date& target, const Value& value) {
  if (std::holds_alternative<std::monostate>(value)) {
    target = rt::Date{};
    return true;
  }
  if (const auto* d = std::get_if<rt::Date>(&value)) {
    target = *d;
    return true;
  }
  // A date member takes the date of a pair and drops its time.
  if (const auto* pair = std::get_if<DateTime>(&value)) {
    target = pair->date;
    return true;
  }
  return false;
}

bool assign(rt::ClockTime& target, const Value& value) {
  int64_t v = 0;
  if (!integer_of(value, v) || v < INT32_MIN || v > INT32_MAX) {
    return false;
  }
  target = rt::ClockTime{static_cast<int32_t>(v)};
  return true;
}

}  // namespace detail
}  // namespace data
