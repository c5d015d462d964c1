#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/data/change_notice.h"

namespace kd70 {

// Drains the search index's queue (search_queue.h) on a thread of its own,
// with that thread's connection to the process's database: once at its
// start, then kAfterChanges after the change notices of the tables the index
// is made from (requests, responses, clients, contacts) tell of writes, this
// program's or another's; a burst of saves is drained together. A failure is
// logged once per run of failures and the next notices try again. The
// destructor stops it, waiting for a batch in progress.
class SearchQueueDrainer {
 public:
  static constexpr std::chrono::milliseconds kAfterChanges{1000};

  SearchQueueDrainer();
  ~SearchQueueDrainer();
  SearchQueueDrainer(const SearchQueueDrainer&) = delete;
  SearchQueueDrainer& operator=(const SearchQueueDrainer&) = delete;

 private:
  void Run();
  // Waits for notices and the gathering after them; false once stopping.
  bool NextDrain();
  void Failed(const std::string& error);

  std::mutex mutex_;
  std::condition_variable woken_;
  bool due_ = true;
  bool stopping_ = false;
  bool failing_ = false;  // the drainer's thread only
  std::thread thread_;
  data::ChangeSubscription notices_;
};

}  // namespace kd70
