#pragma once

#include <cstdint>

#include "platform/runtime/clock_time.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"

namespace kd70 {

// The types of the suite's record fields.
using rt::ClockTime;
using rt::Date;
using rt::Text;

}  // namespace kd70
