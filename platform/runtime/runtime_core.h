#pragma once

// The runtime's shared state: one lock and one condition for every queue,
// mailbox, thread record and activity flag. One lock keeps the order of
// posting, dropping and waking obvious; the runtime holds few windows at once.
// Nothing outside platform/runtime includes this file.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/event.h"
#include "platform/runtime/front_end.h"
#include "platform/runtime/platform_thread.h"
#include "platform/runtime/threads.h"
#include "platform/runtime/window_id.h"

namespace rt::detail {

struct QueuedInput {
  Input input;
  bool from_user = false;
};

// The part of a window other threads reach: its queue and activity.
struct WindowSlot {
  WindowId id = 0;
  ThreadNumber thread = 0;
  std::deque<QueuedInput> queue;
  bool open = false;
  bool ended = false;           // closed after being open: takes no more events
  bool waiting = false;         // its thread is blocked in accept()
  bool called_another = false;  // a later window on its thread is open
};

struct ThreadRecord {
  std::vector<WindowId> windows;  // open windows, the latest last
  std::deque<Notification> mailbox;
  bool started = false;  // by start(), so it is joined
  bool running = true;
  bool awaiting_dialog = false;
  std::unique_ptr<OsThread> os;
};

struct Core {
  std::mutex mutex;
  std::condition_variable changed;  // every change anyone may wait for
  std::map<WindowId, std::shared_ptr<WindowSlot>> windows;
  std::map<ThreadNumber, ThreadRecord> threads;
  std::shared_ptr<FrontEnd> front_end;
  WindowId next_window = 1;
  ThreadNumber next_thread = 2;
  bool thread_one_taken = false;
};

Core& core();

// The calling thread's number, with the core already locked.
ThreadNumber current_thread_locked(Core& c);

// With the core locked.
Activity activity_locked(Core& c, WindowId window);
bool thread_running_locked(Core& c, ThreadNumber thread);
WindowId top_window_locked(Core& c, ThreadNumber thread);
void post_close_down_locked(Core& c);

// Waits, holding the lock while `done` is checked, until it holds or the
// timeout passes. Whoever changes what `done` reads must call wake().
bool wait_until(const std::function<bool(Core&)>& done, std::chrono::milliseconds timeout);
void wake();

std::shared_ptr<FrontEnd> front_end_in_force();

}  // namespace rt::detail
