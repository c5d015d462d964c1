#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/runtime/clock_time.h"
#include "platform/runtime/date.h"

namespace data {

// A date and a time read as one: the _DATE/_TIME pairs of a record, stored as
// one timestamp column. A pair without a date is stored as no value.
struct DateTime {
  rt::Date date;
  rt::ClockTime time;
  friend constexpr bool operator==(DateTime, DateTime) = default;
  friend constexpr auto operator<=>(DateTime, DateTime) = default;
};

// A field's value outside its record: for ranges, locators, keyset bookmarks
// and generic copying. monostate is "no value" (a date 0 or a pair without a
// date); integers, bytes and clock values may be given as int64_t. Values
// order by kind first, then by what they hold (std::variant's order).
using Value = std::variant<std::monostate, int64_t, rt::Date, rt::ClockTime, DateTime, std::string>;

inline bool is_null(const Value& value) {
  return std::holds_alternative<std::monostate>(value);
}

}  // namespace data
