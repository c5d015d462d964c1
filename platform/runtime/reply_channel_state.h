#pragma once

// The shared state behind ReplyChannel: the waiting thread holds the waiter,
// every copy of the channel holds the State, whose end wakes the waiter.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/runtime/front_end.h"

namespace rt {

struct ReplyWaiter {
  std::mutex mutex;
  std::condition_variable wakeup;
  bool done = false;
  bool dropped = false;
  DialogAnswer answer;

  // The answer, or nothing when every channel went away unanswered.
  std::optional<DialogAnswer> wait();
};

class ReplyChannel::State {
 public:
  explicit State(std::shared_ptr<ReplyWaiter> waiter);
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  bool answer(DialogAnswer answer);
  bool answered() const;

 private:
  std::shared_ptr<ReplyWaiter> waiter_;
};

}  // namespace rt
