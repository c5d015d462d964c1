#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace rt {

// A calendar date as a day serial: 0 means "no date". Serial 1 is 1801-01-01,
// so every date the desk can hold is positive and order follows the serial.
class Date {
 public:
  constexpr Date() = default;
  constexpr explicit Date(int32_t serial) : serial_(serial) {}

  // Nothing when year/month/day is not a real calendar date.
  static std::optional<Date> from_ymd(int year, unsigned month, unsigned day);
  static Date from_sys_days(std::chrono::sys_days days);

  constexpr int32_t serial() const { return serial_; }
  constexpr bool is_null() const { return serial_ == 0; }

  // Only meaningful when !is_null().
  std::chrono::year_month_day ymd() const;
  int year() const;
  unsigned month() const;
  unsigned day() const;
  std::chrono::sys_days sys_days() const;

  friend constexpr auto operator<=>(Date, Date) = default;

 private:
  int32_t serial_ = 0;
};

}  // namespace rt
