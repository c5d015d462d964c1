/*
 * Converts between calendar dates and day serials by counting days from a fixed epoch.
 */
#include "platform/runtime/date.h"

namespace rt {
namespace {

namespace chr = std::chrono;

// Serial 0 is the day before 1801-01-01.
constexpr chr::sys_days kEpoch = chr::sys_days{chr::year{1800} / chr::December / 31};

}  // namespace

std::optional<Date> Date::from_ymd(int y, unsigned m, unsigned d) {
  const chr::year_month_day date{chr::year{y}, chr::month{m}, chr::day{d}};
  // ok() refuses days such as 30 February; the year bounds keep the serial at 1 or more.
  if (!date.ok() || y < 1801 || y > 9999) {
    return std::nullopt;
  }
  return from_sys_days(chr::sys_days{date});
}

Date Date::from_sys_days(chr::sys_days days) {
  // 1801-02-01 lies 32 days after the epoch, so its serial is 32. No range is checked here: the
  // epoch itself gives the null date.
  return Date{static_cast<int32_t>((days - kEpoch).count())};
}

chr::sys_days Date::sys_days() const {
  return kEpoch + chr::days{serial_};
}

chr::year_month_day Date::ymd() const {
  return chr::year_month_day{sys_days()};
}

int Date::year() const {
  return static_cast<int>(ymd().year());
}

unsigned Date::month() const {
  return static_cast<unsigned>(ymd().month());
}

unsigned Date::day() const {
  return static_cast<unsigned>(ymd().day());
}

}  // namespace rt
