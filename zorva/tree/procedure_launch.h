#pragma once

#include <cstddef>
#include <string_view>

#include "platform/runtime/threads.h"

namespace zorva {

// The stack the tree asks for each procedure it starts (the runtime raises it
// to what real work needs).
inline constexpr std::size_t kLaunchStackBytes = 25000;

// Starts the procedure a tree node names (its name compared ignoring case,
// the first match of the launch table) on a new thread, without waiting for
// it. The thread's number, or 0 when the name starts nothing: a folder, the
// root, a procedure not in this library, or a thread that could not start.
rt::ThreadNumber LaunchProcedure(std::string_view name);

}  // namespace zorva
