#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/runtime/thread_number.h"

namespace rt {

using Procedure = std::function<void()>;

// The least stack a procedure thread gets, whatever it asks for. Requests of a
// few kilobytes (the tree asks for 25000 bytes) are far below what database work
// needs: SQLite takes about 400 bytes per term of a long expression and overflows
// silently. Sanitizer builds get four times as much for their larger frames.
std::size_t stack_floor_bytes();

// The stack a request of `requested_bytes` is given: at least the floor, rounded
// up to whole pages.
std::size_t stack_bytes_for(std::size_t requested_bytes);

// Starts `procedure` on a new thread and returns at once with its number, or 0
// when the system could not start a thread. The procedure runs, then the
// thread-end steps it registered (latest first), then the thread ends.
ThreadNumber start(Procedure procedure, std::size_t requested_stack_bytes);

// The calling thread's number. A thread not started by start() is given one the
// first time it asks: the first such thread (or the one that claimed it) is 1.
ThreadNumber current_thread();

// Makes the calling thread number 1, the host's main procedure thread. False
// when another thread already holds 1 or this thread already has a number.
bool claim_thread_one();

// Registers a step to run when the calling thread's procedure returns (for a
// thread not started by start(): when the thread exits).
void on_thread_end(std::function<void()> step);

// True while the thread with that number is running its procedure or its
// thread-end steps.
bool thread_running(ThreadNumber thread);

// The threads start() began that are running now, in the order of their numbers.
std::vector<ThreadNumber> running_threads();

// Waits until that thread has ended (its steps done). True at once for an
// unknown or ended thread; false when the timeout passes first.
bool wait_thread_end(ThreadNumber thread, std::chrono::milliseconds timeout);

// A notification between threads.
struct Notification {
  int code = 0;
  std::int64_t parameter = 0;
  ThreadNumber from_thread = 0;
  friend bool operator==(const Notification&, const Notification&) = default;
};

// Sends a notification to a thread. It becomes a notify event of the window
// that thread is accepting events for; a thread with no window open keeps it
// until it opens one or reads it with receive_notification(). False when no
// such thread is running (thread 1 always counts as running).
bool notify(ThreadNumber thread, int code, std::int64_t parameter = 0);

// The calling thread's oldest notification not yet taken, waiting for one up to
// `timeout`; nothing when none came.
std::optional<Notification> receive_notification(std::chrono::milliseconds timeout);

// Asks every open window of every thread to close down (a close-down event) and
// waits until all started threads have ended. False when the timeout passes
// first.
bool close_down_all(std::chrono::milliseconds timeout);

}  // namespace rt
