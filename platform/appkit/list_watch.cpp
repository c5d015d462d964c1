#include "platform/appkit/list_watch.h"

#include <algorithm>

#include "platform/runtime/text.h"

namespace appkit {

void ListWatch::Watch(std::string_view table) {
  const std::string upper = rt::upper(table);
  if (!upper.empty() && std::find(tables_.begin(), tables_.end(), upper) == tables_.end()) {
    tables_.push_back(upper);
  }
}

void ListWatch::Start() {
  if (subscription_.active() || tables_.empty()) {
    return;
  }
  waiting_->store(false);
  // On the watcher thread: only the window's queue is touched, which is safe
  // from any thread; the subscription ends before the window does.
  subscription_ = data::subscribe_changes(
      tables_,
      [window = &window_, list = list_, waiting = waiting_](const data::ChangeBatch&) {
        if (!waiting->exchange(true)) {
          window->post(rt::Event::data_changed(list));
        }
      },
      kGap);
}

void ListWatch::Stop() {
  subscription_.reset();
}

}  // namespace appkit
