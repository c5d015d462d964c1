#pragma once

#include <cstdint>
#include <optional>

namespace rt {

// A time of day as the desk stores it: hundredths of a second after midnight
// plus one, so 1 is midnight and 0 means "no time".
class ClockTime {
 public:
  static constexpr int32_t kPerDay = 24 * 60 * 60 * 100;

  constexpr ClockTime() = default;
  constexpr explicit ClockTime(int32_t value) : value_(value) {}

  // Nothing when a part is out of range.
  static constexpr std::optional<ClockTime> from_hms(int hours, int minutes, int seconds,
                                                     int hundredths = 0) {
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 ||
        hundredths < 0 || hundredths > 99) {
      return std::nullopt;
    }
    return ClockTime{((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths + 1};
  }

  constexpr int32_t value() const { return value_; }
  constexpr bool is_null() const { return value_ == 0; }

  // Only meaningful when !is_null().
  constexpr int32_t hundredths_after_midnight() const { return value_ - 1; }
  constexpr int hours() const { return hundredths_after_midnight() / 360000; }
  constexpr int minutes() const { return hundredths_after_midnight() / 6000 % 60; }
  constexpr int seconds() const { return hundredths_after_midnight() / 100 % 60; }
  constexpr int hundredths() const { return hundredths_after_midnight() % 100; }

  friend constexpr auto operator<=>(ClockTime, ClockTime) = default;

 private:
  int32_t value_ = 0;
};

}  // namespace rt
