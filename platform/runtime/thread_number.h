#pragma once

namespace rt {

// A procedure thread's number: 1 is the host's main procedure thread, started
// threads count up from 2; 0 is "no thread".
using ThreadNumber = int;

}  // namespace rt
