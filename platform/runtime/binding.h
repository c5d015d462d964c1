#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/runtime/clock_time.h"
#include "platform/runtime/date.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"

namespace rt {

enum class VariableKind { kAny, kText, kNumber, kDate, kTime };

// What a variable can hold, so that its entry shows and takes every value of
// it whole, whatever the entry's picture: a text's size in characters, a
// whole number's range (and the characters its widest value takes).
struct VariableShape {
  VariableKind kind = VariableKind::kAny;
  std::size_t width = 0;  // characters of its widest value; 0: no limit of its own
  std::int64_t min = 0;   // numbers only
  std::int64_t max = 0;

  static VariableShape text(std::size_t characters) {
    return {VariableKind::kText, characters, 0, 0};
  }
  static VariableShape number(std::int64_t min, std::int64_t max) {
    const std::size_t widest = std::max(std::to_string(min).size(), std::to_string(max).size());
    return {VariableKind::kNumber, widest, min, max};
  }
  static VariableShape date() { return {VariableKind::kDate, 0, 0, 0}; }
  static VariableShape time() { return {VariableKind::kTime, 0, 0, 0}; }
};

// A control's link to the variable it shows: a record field or a local. The
// window reads the variable in display() and writes it in update().
struct Binding {
  std::function<FieldValue()> get;
  // False when the value does not fit the variable (then it is left as it was).
  std::function<bool(const FieldValue&)> set;
  VariableShape shape;
};

namespace binding_detail {
bool text_from(const FieldValue& value, std::string& out);
bool integer_from(const FieldValue& value, std::int64_t min, std::int64_t max, std::int64_t& out);
}  // namespace binding_detail

template <std::size_t N>
Binding bind_variable(Text<N>& variable) {
  return {[&variable] { return FieldValue{variable.str()}; },
          [&variable](const FieldValue& value) {
            std::string text;
            if (!binding_detail::text_from(value, text) || char_count(text) > N) {
              return false;
            }
            variable = text;
            return true;
          },
          VariableShape::text(N)};
}

inline Binding bind_variable(std::string& variable) {
  return {
      [&variable] { return FieldValue{variable}; },
      [&variable](const FieldValue& value) { return binding_detail::text_from(value, variable); },
      VariableShape::text(0)};
}

template <std::integral T>
requires(!std::same_as<T, bool>) Binding bind_variable(T& variable) {
  return {[&variable] { return FieldValue{static_cast<std::int64_t>(variable)}; },
          [&variable](const FieldValue& value) {
            std::int64_t number = 0;
            if (!binding_detail::integer_from(value, std::numeric_limits<T>::min(),
                                              std::numeric_limits<T>::max(), number)) {
              return false;
            }
            variable = static_cast<T>(number);
            return true;
          },
          VariableShape::number(
              std::numeric_limits<T>::min(),
              static_cast<std::int64_t>(std::min<std::uintmax_t>(
                  std::numeric_limits<T>::max(), std::numeric_limits<std::int64_t>::max())))};
}

inline Binding bind_variable(Date& variable) {
  return {[&variable] { return FieldValue{variable}; },
          [&variable](const FieldValue& value) {
            if (const auto* date = std::get_if<Date>(&value)) {
              variable = *date;
              return true;
            }
            if (std::holds_alternative<std::monostate>(value)) {
              variable = Date{};
              return true;
            }
            return false;
          },
          VariableShape::date()};
}

inline Binding bind_variable(ClockTime& variable) {
  return {[&variable] { return FieldValue{variable}; },
          [&variable](const FieldValue& value) {
            if (const auto* time = std::get_if<ClockTime>(&value)) {
              variable = *time;
              return true;
            }
            if (std::holds_alternative<std::monostate>(value)) {
              variable = ClockTime{};
              return true;
            }
            return false;
          },
          VariableShape::time()};
}

}  // namespace rt
