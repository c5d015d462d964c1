#pragma once

#include <functional>

#include "platform/runtime/clock_time.h"
#include "platform/runtime/date.h"

namespace rt {

// Today's date and the clock, from the system unless a test or a scripted
// session has set a source. The source is process-wide.
Date today();
ClockTime clock();

struct ClockReading {
  Date date;
  ClockTime time;
};

using ClockSource = std::function<ClockReading()>;

// Replaces the source; an empty function returns to the system clock.
void set_clock_source(ClockSource source);

// A fixed reading, for tests and scripts.
void set_fixed_clock(Date date, ClockTime time);

}  // namespace rt
