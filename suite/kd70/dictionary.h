#pragma once

#include "platform/data/dictionary.h"

namespace kd70 {

// The schema version this program expects (see schema.h for the upgrades).
inline constexpr int kSchemaVersion = 1;

// Every table, key and relation of the suite's database. Built on first use,
// then only read, from any thread.
const data::Dictionary& Dictionary();

}  // namespace kd70
