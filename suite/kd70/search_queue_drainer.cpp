/*
 * Runs one background loop that sleeps until a table change is reported, lets the burst gather,
 * and then empties the search queue. Change notices only raise due_ under mutex_; the loop lowers
 * it before draining, so a notice that arrives mid-drain causes another round.
 */
#include "suite/kd70/search_queue_drainer.h"

#include <string>

#include "platform/runtime/event_log.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/search_queue.h"

namespace kd70 {
namespace {

constexpr const char* kDrainerName = "Índice de búsqueda";

}  // namespace

SearchQueueDrainer::SearchQueueDrainer() : thread_([this] { Run(); }) {
  notices_ =
      data::subscribe_changes({"RSO", "RSOS", "PRO", "PROT"}, [this](const data::ChangeBatch&) {
        std::lock_guard lock(mutex_);
        due_ = true;
        woken_.notify_one();
      });
}

SearchQueueDrainer::~SearchQueueDrainer() {
  notices_.reset();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    woken_.notify_one();
  }
  thread_.join();
}

bool SearchQueueDrainer::NextDrain() {
  std::unique_lock lock(mutex_);
  // due_ starts true, so the first pass needs no notice. The timed wait below ignores due_, so
  // notices at 0, 300 and 900 ms share one drain at about 1000 ms.
  woken_.wait(lock, [this] { return stopping_ || due_; });
  // The rest of the burst: whatever is saved within the gathering time.
  woken_.wait_for(lock, kAfterChanges, [this] { return stopping_; });
  due_ = false;
  return !stopping_;
}

void SearchQueueDrainer::Run() {
  while (NextDrain()) {
    std::string message;
    sqldb::Error error;
    sqldb::Connection* connection = sqldb::thread_connection(&error);
    if (connection == nullptr) {
      Failed(error.text);
    } else if (!DrainWholeSearchQueue(*connection, message)) {
      Failed(message);
    } else {
      failing_ = false;
    }
  }
  // The connection belongs to this thread, so it is closed here.
  sqldb::close_thread_connection();
}

void SearchQueueDrainer::Failed(const std::string& error) {
  if (!failing_) {
    rt::log_event(rt::LogKind::kDatabase, kDrainerName, error);
  }
  failing_ = true;
}

}  // namespace kd70
