/*
 * Answers the date and time from one process-wide source, or from the system's local time when
 * none is set; the mutex guards only the pointer to that source.
 */
#include "platform/runtime/clock.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>

namespace rt {
namespace {

std::mutex source_mutex;
std::shared_ptr<const ClockSource> source;

ClockReading system_reading() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The milliseconds within the second, cut to hundredths: 987 gives 98.
  const auto hundredths = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  ClockReading reading;
  reading.date = *Date::from_ymd(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                 static_cast<unsigned>(local.tm_mday));
  // A leap second can arrive as 60, which from_hms refuses; the remainder makes it 0, so the
  // optional holds a time.
  reading.time = *ClockTime::from_hms(local.tm_hour, local.tm_min, local.tm_sec % 60,
                                      static_cast<int>(hundredths));
  return reading;
}

ClockReading read() {
  std::shared_ptr<const ClockSource> current;
  {
    // Only the pointer is copied under the lock: the source runs unlocked, so it may itself call
    // set_clock_source, and this copy keeps it alive meanwhile.
    std::lock_guard lock(source_mutex);
    current = source;
  }
  return current ? (*current)() : system_reading();
}

}  // namespace

Date today() {
  return read().date;
}

ClockTime clock() {
  return read().time;
}

void set_clock_source(ClockSource next) {
  std::lock_guard lock(source_mutex);
  source = next ? std::make_shared<const ClockSource>(std::move(next)) : nullptr;
}

void set_fixed_clock(Date date, ClockTime time) {
  set_clock_source([date, time] { return ClockReading{date, time}; });
}

}  // namespace rt
