#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace rt {

// The one place that knows how the operating system starts a thread with a
// given stack size (std::thread cannot set one).
class OsThread {
 public:
  // Starts `body` with a stack of `stack_bytes`; nothing when the system refuses.
  static std::unique_ptr<OsThread> start(std::size_t stack_bytes, std::function<void()> body);
  virtual ~OsThread() = default;
  // Waits for the body to return. Called once.
  virtual void join() = 0;
  // The stack the system actually gave the thread, for checks.
  virtual std::size_t stack_bytes() const = 0;
};

// The system's memory page size.
std::size_t page_bytes();

}  // namespace rt
