/*
 * Runs procedures on threads of their own and keeps a numbered record of each in the shared core,
 * guarded by the core's one mutex. start() enters the record before the thread exists; the thread
 * marks it not running after its end steps; a later start(), wait_thread_end() or close_down_all()
 * joins the thread and erases the record. Threads that start() did not begin are numbered when
 * they first need it. Notifications go to the receiver's latest window or, when it has none, to
 * its mailbox, and are signalled on the core's `changed` condition, as thread ends are.
 */
#include "platform/runtime/threads.h"

#include <utility>
#include <vector>

#include "platform/runtime/platform_thread.h"
#include "platform/runtime/runtime_core.h"

namespace rt {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kSanitizerFactor = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr std::size_t kSanitizerFactor = 4;
#else
constexpr std::size_t kSanitizerFactor = 1;
#endif
#else
constexpr std::size_t kSanitizerFactor = 1;
#endif

// Before the sanitizer factor: 256 KiB in a plain build, 1 MiB with a factor of 4.
constexpr std::size_t kStackFloor = 256 * 1024;

// What the calling thread knows of itself. For a thread not started by
// start(), its thread-end steps run when the thread exits.
struct ThisThread {
  // 0 until the thread is numbered. Only the thread itself reads or writes it, so no lock is
  // needed.
  ThreadNumber number = 0;
  std::vector<std::function<void()>> end_steps;

  // A step is taken off the list before it runs, so it may register another one; that one then
  // runs next, ahead of the older steps.
  void run_end_steps() {
    while (!end_steps.empty()) {
      auto step = std::move(end_steps.back());
      end_steps.pop_back();
      step();
    }
  }

  ~ThisThread() {
    // No number means no steps either, because on_thread_end() numbers the thread first.
    if (number == 0) {
      return;
    }
    run_end_steps();
    detail::Core& c = detail::core();
    std::lock_guard lock(c.mutex);
    auto found = c.threads.find(number);
    // A started thread has already marked its own end in start(). Of the others, thread 1 stays
    // marked as running even after it exits.
    if (found != c.threads.end() && !found->second.started) {
      found->second.running = number == 1;
      c.changed.notify_all();
    }
  }
};

thread_local ThisThread this_thread;

// Threads that have ended but were not joined yet; joined outside the lock.
std::vector<std::unique_ptr<OsThread>> take_ended_locked(detail::Core& c) {
  std::vector<std::unique_ptr<OsThread>> ended;
  for (auto it = c.threads.begin(); it != c.threads.end();) {
    // A thread can end before start() has stored its handle. Its record is left alone until `os`
    // is set, or the thread would never be joined.
    if (it->second.started && !it->second.running && it->second.os) {
      ended.push_back(std::move(it->second.os));
      it = c.threads.erase(it);
    } else {
      ++it;
    }
  }
  return ended;
}

// Joins the threads that have ended, outside the lock.
void join_ended() {
  detail::Core& c = detail::core();
  std::vector<std::unique_ptr<OsThread>> ended;
  {
    std::lock_guard lock(c.mutex);
    ended = take_ended_locked(c);
  }
  // An ending thread still takes the core's mutex in ~ThisThread, so joining it under that lock
  // would never return.
  for (auto& thread : ended) {
    thread->join();
  }
}

}  // namespace

namespace detail {

ThreadNumber current_thread_locked(Core& c) {
  if (this_thread.number != 0) {
    return this_thread.number;
  }
  // Outside threads draw from the same counter as start(), so no two threads share a number.
  ThreadNumber number = c.thread_one_taken ? c.next_thread++ : 1;
  c.thread_one_taken = true;
  c.threads[number].running = true;
  this_thread.number = number;
  return number;
}

}  // namespace detail

std::size_t stack_floor_bytes() {
  return kStackFloor * kSanitizerFactor;
}

std::size_t stack_bytes_for(std::size_t requested_bytes) {
  std::size_t bytes = requested_bytes < stack_floor_bytes() ? stack_floor_bytes() : requested_bytes;
  std::size_t page = page_bytes();
  // With pages of 4096 bytes a request of 300000 becomes 74 pages, 303104 bytes; one of 25000 is
  // first raised to the floor.
  return (bytes + page - 1) / page * page;
}

ThreadNumber start(Procedure procedure, std::size_t requested_stack_bytes) {
  detail::Core& c = detail::core();
  ThreadNumber number = 0;
  {
    std::lock_guard lock(c.mutex);
    number = c.next_thread++;
    detail::ThreadRecord& record = c.threads[number];
    record.started = true;
    record.running = true;
  }
  auto body = [number, procedure = std::move(procedure)] {
    this_thread.number = number;
    procedure();
    this_thread.run_end_steps();
    detail::Core& core = detail::core();
    std::lock_guard lock(core.mutex);
    // Cleared only after the end steps, so whoever sees the thread as ended can rely on their work
    // being done.
    core.threads[number].running = false;
    core.changed.notify_all();
  };
  auto os = OsThread::start(stack_bytes_for(requested_stack_bytes), std::move(body));
  {
    std::lock_guard lock(c.mutex);
    if (!os) {
      // Without this the number would count as running for good, and close_down_all() would wait
      // for it in vain.
      c.threads.erase(number);
      return 0;
    }
    c.threads[number].os = std::move(os);
  }
  // Joins threads that ended earlier, so they do not pile up when nobody waits for them.
  join_ended();
  return number;
}

ThreadNumber current_thread() {
  if (this_thread.number != 0) {
    return this_thread.number;
  }
  detail::Core& c = detail::core();
  std::lock_guard lock(c.mutex);
  return detail::current_thread_locked(c);
}

bool claim_thread_one() {
  detail::Core& c = detail::core();
  std::lock_guard lock(c.mutex);
  if (this_thread.number != 0 || c.thread_one_taken) {
    return this_thread.number == 1;
  }
  c.thread_one_taken = true;
  c.threads[1].running = true;
  this_thread.number = 1;
  return true;
}

void on_thread_end(std::function<void()> step) {
  // Called for its effect: without a number ~ThisThread would return before running the steps.
  current_thread();
  this_thread.end_steps.push_back(std::move(step));
}

bool thread_running(ThreadNumber thread) {
  detail::Core& c = detail::core();
  std::lock_guard lock(c.mutex);
  return detail::thread_running_locked(c, thread);
}

std::vector<ThreadNumber> running_threads() {
  detail::Core& c = detail::core();
  std::lock_guard lock(c.mutex);
  std::vector<ThreadNumber> running;
  for (const auto& [number, record] : c.threads) {
    if (record.started && record.running) {
      running.push_back(number);
    }
  }
  return running;
}

bool wait_thread_end(ThreadNumber thread, std::chrono::milliseconds timeout) {
  bool ended = detail::wait_until(
      [thread](detail::Core& c) { return !detail::thread_running_locked(c, thread); }, timeout);
  if (ended) {
    join_ended();
  }
  return ended;
}

bool notify(ThreadNumber thread, int code, std::int64_t parameter) {
  detail::Core& c = detail::core();
  std::lock_guard lock(c.mutex);
  ThreadNumber from = detail::current_thread_locked(c);
  auto found = c.threads.find(thread);
  if (found == c.threads.end()) {
    // Thread 1 can be written to before any thread holds that number; the new record keeps its
    // mail.
    if (thread != 1) {
      return false;
    }
    found = c.threads.emplace(1, detail::ThreadRecord{}).first;
  } else if (!found->second.running && thread != 1) {
    return false;
  }
  detail::ThreadRecord& record = found->second;
  if (!record.windows.empty()) {
    // open() and close() change both window tables under one lock, so a number listed in the
    // record is found here.
    c.windows.at(record.windows.back())
        ->queue.push_back({Event::notified(code, parameter, from), false});
  } else {
    record.mailbox.push_back({code, parameter, from});
  }
  c.changed.notify_all();
  return true;
}

std::optional<Notification> receive_notification(std::chrono::milliseconds timeout) {
  detail::Core& c = detail::core();
  std::unique_lock lock(c.mutex);
  ThreadNumber self = detail::current_thread_locked(c);
  // While this thread has a window open, notify() fills that window's queue instead, so nothing
  // arrives here.
  bool came = c.changed.wait_for(lock, timeout, [&] { return !c.threads[self].mailbox.empty(); });
  if (!came) {
    return std::nullopt;
  }
  Notification first = c.threads[self].mailbox.front();
  c.threads[self].mailbox.pop_front();
  return first;
}

bool close_down_all(std::chrono::milliseconds timeout) {
  {
    detail::Core& c = detail::core();
    std::lock_guard lock(c.mutex);
    detail::post_close_down_locked(c);
  }
  bool ended = detail::wait_until(
      [](detail::Core& c) {
        // Threads not begun by start() are asked to close but not waited for, so thread 1 can call
        // this. A started thread that calls it waits for itself and gets false.
        for (const auto& [number, record] : c.threads) {
          if (record.started && record.running) {
            return false;
          }
        }
        return true;
      },
      timeout);
  join_ended();
  return ended;
}

}  // namespace rt
