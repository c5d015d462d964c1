/*
 * Hands one dialog answer to the thread blocked in wait(). answer() stores it under the waiter's
 * mutex and sets `done`, which is never cleared here, so the first answer wins and later ones get
 * false. Destroying an unanswered State also sets `done`, with `dropped` telling the waiter that
 * there is nothing to read.
 */
#include "platform/runtime/reply_channel_state.h"

#include <utility>

namespace rt {

ReplyChannel::State::State(std::shared_ptr<ReplyWaiter> waiter) : waiter_(std::move(waiter)) {}

ReplyChannel::State::~State() {
  std::lock_guard lock(waiter_->mutex);
  if (!waiter_->done) {
    waiter_->done = true;
    waiter_->dropped = true;
    waiter_->wakeup.notify_all();
  }
}

bool ReplyChannel::State::answer(DialogAnswer answer) {
  std::lock_guard lock(waiter_->mutex);
  if (waiter_->done) {
    return false;
  }
  waiter_->answer = std::move(answer);
  waiter_->done = true;
  waiter_->wakeup.notify_all();
  return true;
}

bool ReplyChannel::State::answered() const {
  std::lock_guard lock(waiter_->mutex);
  return waiter_->done && !waiter_->dropped;
}

ReplyChannel::ReplyChannel(std::shared_ptr<State> state) : state_(std::move(state)) {}

bool ReplyChannel::answer(DialogAnswer answer) const {
  return state_ && state_->answer(std::move(answer));
}

bool ReplyChannel::answered() const {
  return state_ && state_->answered();
}

std::optional<DialogAnswer> ReplyWaiter::wait() {
  std::unique_lock lock(mutex);
  // The predicate covers an answer given before the wait began, and spurious wakeups.
  wakeup.wait(lock, [this] { return done; });
  if (dropped) {
    return std::nullopt;
  }
  return answer;
}

}  // namespace rt
