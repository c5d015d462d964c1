/*
 * Holds the process-wide core and answers questions about its windows and threads. The functions
 * ending in _locked rely on the caller holding the core's mutex; the last three take it themselves
 * and must not be called with it held, since it is not recursive.
 */
#include "platform/runtime/runtime_core.h"

namespace rt::detail {

Core& core() {
  // Never destroyed: threads still ending at process exit may reach it.
  static Core* instance = new Core;
  return *instance;
}

Activity activity_locked(Core& c, WindowId window) {
  auto found = c.windows.find(window);
  if (found == c.windows.end() || !found->second->open) {
    return Activity::kClosed;
  }
  const WindowSlot& slot = *found->second;
  // The first match decides: a window that called another reports that even while its thread
  // awaits a dialog.
  if (slot.called_another) {
    return Activity::kCalledAnother;
  }
  auto thread = c.threads.find(slot.thread);
  if (thread != c.threads.end() && thread->second.awaiting_dialog) {
    return Activity::kAwaitingDialog;
  }
  // With input already queued, a thread still blocked counts as busy, since it has work to take.
  if (slot.waiting && slot.queue.empty()) {
    return Activity::kIdle;
  }
  return Activity::kBusy;
}

bool thread_running_locked(Core& c, ThreadNumber thread) {
  auto found = c.threads.find(thread);
  return found != c.threads.end() && found->second.running;
}

WindowId top_window_locked(Core& c, ThreadNumber thread) {
  auto found = c.threads.find(thread);
  if (found == c.threads.end() || found->second.windows.empty()) {
    return 0;
  }
  return found->second.windows.back();
}

void post_close_down_locked(Core& c) {
  for (auto& [id, slot] : c.windows) {
    if (slot->open) {
      slot->queue.push_back({Event::close_down(), false});
    }
  }
  c.changed.notify_all();
}

bool wait_until(const std::function<bool(Core&)>& done, std::chrono::milliseconds timeout) {
  Core& c = core();
  std::unique_lock lock(c.mutex);
  // `done` runs under the lock, so it must not call wake(). The result is false if it still fails
  // at the timeout.
  return c.changed.wait_for(lock, timeout, [&] { return done(c); });
}

void wake() {
  Core& c = core();
  std::lock_guard lock(c.mutex);
  c.changed.notify_all();
}

std::shared_ptr<FrontEnd> front_end_in_force() {
  Core& c = core();
  std::lock_guard lock(c.mutex);
  return c.front_end;
}

}  // namespace rt::detail
