/*
 * Swaps and reads the front end in force and puts input and program events into windows' queues,
 * all on one shared core guarded by its mutex. Posting finds the window, appends to its queue and
 * notifies waiters under a single lock, so a window cannot close between the open check and the
 * append.
 */
#include "platform/runtime/front_end.h"

#include <utility>

#include "platform/runtime/runtime_core.h"

namespace rt {

void set_front_end(std::shared_ptr<FrontEnd> front_end) {
  detail::Core& c = detail::core();
  // Declared outside the locked block: if this was the last reference, the old front end is
  // destroyed after the mutex is released.
  std::shared_ptr<FrontEnd> previous;
  {
    std::lock_guard lock(c.mutex);
    previous = std::exchange(c.front_end, std::move(front_end));
    c.changed.notify_all();
  }
}

std::shared_ptr<FrontEnd> front_end() {
  return detail::front_end_in_force();
}

bool post_input(WindowId window, Input input) {
  detail::Core& c = detail::core();
  std::lock_guard lock(c.mutex);
  auto found = c.windows.find(window);
  if (found == c.windows.end() || !found->second->open) {
    return false;
  }
  detail::WindowSlot& slot = *found->second;
  const Event* event = std::get_if<Event>(&input);
  bool close_down = event != nullptr && event->kind == EventKind::kCloseDown;
  // A close-down event passes this test, so it is queued even while a called window is open.
  if (slot.called_another && !close_down) {
    return true;
  }
  slot.queue.push_back({std::move(input), !close_down});
  c.changed.notify_all();
  return true;
}

bool post(WindowId window, Event event) {
  detail::Core& c = detail::core();
  std::lock_guard lock(c.mutex);
  auto found = c.windows.find(window);
  if (found == c.windows.end() || !found->second->open) {
    return false;
  }
  found->second->queue.push_back({std::move(event), false});
  c.changed.notify_all();
  return true;
}

WindowId top_window(ThreadNumber thread) {
  detail::Core& c = detail::core();
  std::lock_guard lock(c.mutex);
  return detail::top_window_locked(c, thread);
}

Activity activity(WindowId window) {
  detail::Core& c = detail::core();
  std::lock_guard lock(c.mutex);
  return detail::activity_locked(c, window);
}

std::optional<Activity> wait_activity(WindowId window, unsigned wanted,
                                      std::chrono::milliseconds timeout) {
  Activity reached = Activity::kClosed;
  bool came = detail::wait_until(
      [&](detail::Core& c) {
        reached = detail::activity_locked(c, window);
        // The enumerator's value is the bit position: kIdle is 2, so its bit is 4, and a mask of 5
        // accepts kClosed or kIdle.
        return (activity_bit(reached) & wanted) != 0;
      },
      timeout);
  if (!came) {
    return std::nullopt;
  }
  return reached;
}

}  // namespace rt
