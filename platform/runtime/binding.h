#pragma once

#include <concepts>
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

// A control's link to the variable it shows: a record field or a local. The
// window reads the variable in display() and writes it in update().
struct Binding {
  std::function<FieldValue()> get;
  // False when the value does not fit the variable (then it is left as it was).
  std::function<bool(const FieldValue&)> set;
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
          }};
}

inline Binding bind_variable(std::string& variable) {
  return {
      [&variable] { return FieldValue{variable}; },
      [&variable](const FieldValue& value) { return binding_detail::text_from(value, variable); }};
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
          }};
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
          }};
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
          }};
}

}  // namespace rt
