#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/change_notice.h"
#include "platform/runtime/window.h"

namespace appkit {

// Tells a list when another window, thread or program commits a write to a
// table it shows: while started, the change notices of its tables post the
// list's window a data-changed event for the list. At most one such event
// waits at a time and at most one comes per gap, so a burst of writes is one
// refill; the list's own procedure thread refills when it takes the event.
class ListWatch {
 public:
  // A refill at most this often, whatever the rate of writes.
  static constexpr std::chrono::milliseconds kGap{300};

  ListWatch(rt::Window& window, rt::ControlId list) : window_(window), list_(list) {}
  ListWatch(const ListWatch&) = delete;
  ListWatch& operator=(const ListWatch&) = delete;

  // A table (prefix) whose writes change what the list shows.
  void Watch(std::string_view table);
  // Subscribes to the tables' notices; again: nothing more.
  void Start();
  // No event is posted after it returns.
  void Stop();
  // The list took its event: the next notice posts another.
  void Taken() { waiting_->store(false); }

 private:
  rt::Window& window_;
  rt::ControlId list_;
  std::vector<std::string> tables_;
  std::shared_ptr<std::atomic<bool>> waiting_ = std::make_shared<std::atomic<bool>>(false);
  data::ChangeSubscription subscription_;
};

}  // namespace appkit
