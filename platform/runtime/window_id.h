#pragma once

#include <cstdint>

namespace rt {

// A window's number for the life of the process: never reused; 0 is "none".
using WindowId = std::uint64_t;

}  // namespace rt
