#pragma once

#include <QTest>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/runtime/threads.h"
#include "platform/runtime/window.h"

namespace qtfe_test {

// A window run by a procedure thread of its own, as the programs run theirs:
// its event loop records every event (with the window's state of the control at
// that moment) and runs the steps the test hands it, on the window's thread.
class WindowThread {
 public:
  static constexpr int kRunStep = 424242;  // user event that runs queued steps

  struct Seen {
    rt::Event event;
    std::string text;  // the event's control's text as the window had it
    int selected_row = 0;
  };

  explicit WindowThread(rt::WindowDescription description) {
    thread_ = rt::start([this, description = std::move(description)] { run(description); }, 0);
  }
  ~WindowThread() {
    if (window_ != 0)
      rt::post(window_, rt::Event::close_down());
    rt::wait_thread_end(thread_, std::chrono::seconds(10));
  }
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  // Waits, keeping the GUI thread's loop running, until the window is open.
  bool wait_open() {
    return QTest::qWaitFor([this] { return window_.load() != 0; }, 5000);
  }
  rt::WindowId id() const { return window_; }

  // Runs `step` on the window's thread, inside its event loop.
  void run_step(std::function<void(rt::Window&)> step) {
    {
      std::lock_guard lock(mutex_);
      steps_.push_back(std::move(step));
    }
    rt::post(window_, rt::Event::user(kRunStep));
  }

  // Waits until an event matching `wanted` was seen; returns it.
  std::optional<Seen> wait_event(const std::function<bool(const rt::Event&)>& wanted,
                                 int timeout_ms = 5000) {
    std::optional<Seen> found;
    (void)QTest::qWaitFor(
        [&] {
          std::lock_guard lock(mutex_);
          for (const auto& seen : seen_) {
            if (wanted(seen.event)) {
              found = seen;
              return true;
            }
          }
          return false;
        },
        timeout_ms);
    return found;
  }
  // Whether such an event was seen by now (settle first to include all input sent).
  bool saw(const std::function<bool(const rt::Event&)>& wanted) {
    std::lock_guard lock(mutex_);
    for (const auto& seen : seen_) {
      if (wanted(seen.event))
        return true;
    }
    return false;
  }
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  void forget_seen() {
    std::lock_guard lock(mutex_);
    seen_.clear();
  }

 private:
  void run(const rt::WindowDescription& description) {
    rt::Window window(description);
    window.open();
    window_ = window.id();
    while (auto event = window.accept()) {
      if (event->kind == rt::EventKind::kUser && event->number == kRunStep) {
        std::deque<std::function<void(rt::Window&)>> steps;
        {
          std::lock_guard lock(mutex_);
          steps.swap(steps_);
        }
        for (auto& step : steps)
          step(window);
        continue;
      }
      {
        std::lock_guard lock(mutex_);
        seen_.push_back(Seen{*event, event->control ? window.text(event->control) : std::string(),
                             event->control ? window.selected_row(event->control) : 0});
      }
      if (event->kind == rt::EventKind::kCloseDown)
        break;
    }
  }

  rt::ThreadNumber thread_ = 0;
  std::atomic<rt::WindowId> window_{0};
  std::mutex mutex_;
  std::deque<std::function<void(rt::Window&)>> steps_;
  std::vector<Seen> seen_;
};

}  // namespace qtfe_test
