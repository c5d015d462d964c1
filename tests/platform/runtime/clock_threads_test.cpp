/*
 * Swaps the clock's source on one thread while another keeps asking for the date, then checks that
 * a fixed clock is told back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/runtime/clock.h"

namespace {

TEST(ClockThreadsTest, SourceCanBeReplacedWhileOtherThreadsRead) {
  const auto date = *rt::Date::from_ymd(2026, 3, 1);
  const auto time = *rt::ClockTime::from_hms(9, 30, 0);
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) {
      const auto d = rt::today();
      EXPECT_FALSE(d.is_null());
    }
  });
  for (int i = 0; i < 200; ++i) {
    rt::set_fixed_clock(date, time);
    rt::set_clock_source({});
  }
  rt::set_fixed_clock(date, time);
  EXPECT_EQ(rt::today(), date);
  EXPECT_EQ(rt::clock(), time);
  // The reader must be joined before it is destroyed, or std::thread ends the process.
  stop = true;
  reader.join();
  rt::set_clock_source({});
}

}  // namespace
