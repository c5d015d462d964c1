#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/data/value.h"
#include "platform/runtime/text.h"

namespace data {

enum class FieldType {
  kInteger,   // int32_t
  kByte,      // uint8_t
  kDate,      // rt::Date; 0 is stored as NULL
  kClock,     // rt::ClockTime, stored as its integer value
  kDateTime,  // an rt::Date member and an rt::ClockTime member, one timestamp column
  kText,      // rt::Text<N>: at most N characters, without trailing blanks
};

// One field of a record type, reachable from a record's address. Built with
// field<&Record::MEMBER>("PFX:MEMBER") or datetime_field<&R::X_DATE,
// &R::X_TIME>("PFX:X"), so a file manager can bind and fill any record.
class Field {
 public:
  using Getter = Value (*)(const void* record);
  using Setter = bool (*)(void* record, const Value& value);
  using TextSetter = void (*)(void* record, std::string_view text);
  using TextGetter = std::string_view (*)(const void* record);

  Field(std::string label, std::string time_label, std::string column, FieldType type,
        std::size_t width, Getter get, Setter set, TextSetter set_text = nullptr,
        TextGetter get_text = nullptr);

  // "RSO:CODACCIDENTE"; for a date-time pair the label of its date, e.g.
  // "RSO:FECHA_REQUERIMIENTO_DATE".
  const std::string& label() const { return label_; }
  // The pair's time label ("RSO:FECHA_REQUERIMIENTO_TIME"); empty otherwise.
  const std::string& time_label() const { return time_label_; }
  // The database column, e.g. "CODACCIDENTE" or "FECHA_REQUERIMIENTO".
  const std::string& column() const { return column_; }
  FieldType type() const { return type_; }
  // Characters of a text; 0 for other types.
  std::size_t width() const { return width_; }
  // Dates and date-time pairs can be NULL in the database; the rest never are.
  bool nullable() const { return type_ == FieldType::kDate || type_ == FieldType::kDateTime; }
  // True when `label` names this field (either label of a pair; case-insensitive).
  bool answers_to(std::string_view label) const;

  Value get(const void* record) const { return get_(record); }
  // False when the value has the wrong kind or does not fit (a byte above 255);
  // the record then keeps its old value. Texts are cut to the width.
  bool set(void* record, const Value& value) const { return set_(record, value); }
  // A text field's value straight from `text` (cut to the width), without a
  // Value between when the field was made with a text setter (field<>()): a
  // row read from a statement. Only for kText.
  void set_text(void* record, std::string_view text) const {
    if (set_text_ != nullptr) {
      set_text_(record, text);
    } else {
      set_(record, std::string(text));
    }
  }
  // A text field's value as it stands in the record, without a copy: only
  // for kText fields made with a text getter (field<>()), has_text_view().
  bool has_text_view() const { return get_text_ != nullptr; }
  std::string_view text(const void* record) const { return get_text_(record); }
  // get() into `into`, reusing the storage of a text it already holds.
  void get_into(const void* record, Value& into) const {
    if (get_text_ != nullptr) {
      if (auto* text = std::get_if<std::string>(&into)) {
        text->assign(get_text_(record));
        return;
      }
    }
    into = get_(record);
  }
  // Zero, blank or no date.
  void clear(void* record) const;

 private:
  std::string label_;
  std::string time_label_;
  std::string column_;
  FieldType type_;
  std::size_t width_;
  Getter get_;
  Setter set_;
  TextSetter set_text_;
  TextGetter get_text_;
};

namespace detail {

template <class T>
struct TextWidth : std::false_type {};
template <std::size_t N>
struct TextWidth<rt::Text<N>> : std::true_type {
  static constexpr std::size_t value = N;
};

template <auto Member>
struct MemberOf;
template <class C, class T, T C::*Member>
struct MemberOf<Member> {
  using Record = C;
  using Type = T;
};

// The part of a label after the prefix's colon: "RSO:HORA" -> "HORA".
std::string column_of(std::string_view label);

Value value_of(int32_t v);
Value value_of(uint8_t v);
Value value_of(rt::Date v);
Value value_of(rt::ClockTime v);
Value value_of(std::string_view v);

bool assign(int32_t& target, const Value& value);
bool assign(uint8_t& target, const Value& value);
bool assign(rt::Date& target, const Value& value);
bool assign(rt::ClockTime& target, const Value& value);

template <class T>
constexpr FieldType type_of() {
  if constexpr (std::is_same_v<T, int32_t>) {
    return FieldType::kInteger;
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return FieldType::kByte;
  } else if constexpr (std::is_same_v<T, rt::Date>) {
    return FieldType::kDate;
  } else if constexpr (std::is_same_v<T, rt::ClockTime>) {
    return FieldType::kClock;
  } else {
    static_assert(TextWidth<T>::value > 0,
                  "a field is int32_t, uint8_t, Date, ClockTime or Text<N>");
    return FieldType::kText;
  }
}

}  // namespace detail

template <auto Member>
Field field(std::string_view label, std::string_view column = {}) {
  using M = detail::MemberOf<Member>;
  using R = typename M::Record;
  using T = typename M::Type;
  constexpr FieldType type = detail::type_of<T>();
  std::size_t width = 0;
  if constexpr (type == FieldType::kText) {
    width = detail::TextWidth<T>::value;
  }
  auto get = [](const void* record) -> Value {
    const T& member = static_cast<const R*>(record)->*Member;
    if constexpr (type == FieldType::kText) {
      return detail::value_of(std::string_view{member.str()});
    } else {
      return detail::value_of(member);
    }
  };
  auto set = [](void* record, const Value& value) -> bool {
    T& member = static_cast<R*>(record)->*Member;
    if constexpr (type == FieldType::kText) {
      const auto* text = std::get_if<std::string>(&value);
      if (text == nullptr) {
        return false;
      }
      member = *text;
      return true;
    } else {
      return detail::assign(member, value);
    }
  };
  Field::TextSetter set_text = nullptr;
  Field::TextGetter get_text = nullptr;
  if constexpr (type == FieldType::kText) {
    set_text = [](void* record, std::string_view text) { static_cast<R*>(record)->*Member = text; };
    get_text = [](const void* record) -> std::string_view {
      return (static_cast<const R*>(record)->*Member).str();
    };
  }
  return Field(std::string(label), {},
               column.empty() ? detail::column_of(label) : std::string(column), type, width, get,
               set, set_text, get_text);
}

// A _DATE/_TIME pair given by its common label: datetime_field<&R::FECHA_RTA_DATE,
// &R::FECHA_RTA_TIME>("RSOS:FECHA_RTA") answers to "RSOS:FECHA_RTA_DATE" and
// "RSOS:FECHA_RTA_TIME" and lives in the column FECHA_RTA.
template <auto DateMember, auto TimeMember>
Field datetime_field(std::string_view label, std::string_view column = {}) {
  using D = detail::MemberOf<DateMember>;
  using T = detail::MemberOf<TimeMember>;
  using R = typename D::Record;
  static_assert(std::is_same_v<R, typename T::Record>, "both members of one record");
  static_assert(std::is_same_v<typename D::Type, rt::Date>, "the first member is a date");
  static_assert(std::is_same_v<typename T::Type, rt::ClockTime>, "the second is a clock value");
  auto get = [](const void* record) -> Value {
    const R& r = *static_cast<const R*>(record);
    if ((r.*DateMember).is_null()) {
      return std::monostate{};
    }
    return DateTime{r.*DateMember, r.*TimeMember};
  };
  auto set = [](void* record, const Value& value) -> bool {
    R& r = *static_cast<R*>(record);
    if (std::holds_alternative<std::monostate>(value)) {
      r.*DateMember = rt::Date{};
      r.*TimeMember = rt::ClockTime{};
      return true;
    }
    if (const auto* pair = std::get_if<DateTime>(&value)) {
      r.*DateMember = pair->date;
      r.*TimeMember = pair->time;
      return true;
    }
    return false;
  };
  std::string base(label);
  return Field(base + "_DATE", base + "_TIME",
               column.empty() ? detail::column_of(label) : std::string(column),
               FieldType::kDateTime, 0, get, set);
}

}  // namespace data
