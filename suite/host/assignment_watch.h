#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/data/change_notice.h"
#include "suite/host/assignment_detector.h"
#include "suite/kd70/request_assignment.h"

namespace host {

// Watches, on a thread of its own (never the GUI's), for requests that
// become the signed-in staff member's through someone else's change, and
// hands each burst of them, with their clients' names, to `deliver` on that
// thread. The change notices come in through Take from the data module's
// watcher; those of a burst are gathered for kGathering after the first, so
// a request saved several times at once is told once. A request that is no
// longer theirs when it is read is left out. A database failure is logged
// once per run of failures, and the watch goes on with the next notices.
class AssignmentWatch {
 public:
  using Deliver = std::function<void(std::vector<kd70::RequestAssignment>)>;
  static constexpr std::chrono::milliseconds kGathering{250};

  AssignmentWatch(std::string staff_code, std::string user, Deliver deliver);

  // From any thread (the notices' handler): keeps a copy of the request
  // table's notices for the watch's thread.
  void Take(const data::ChangeBatch& batch);
  // Runs until Stop(), on the watch's own thread.
  void Run();
  // From any thread.
  void Stop();

 private:
  // The notices of one burst; empty once stopping.
  data::ChangeBatch NextBurst();
  void Failed(const std::string& error);

  AssignmentDetector detector_;
  Deliver deliver_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  data::ChangeBatch waiting_;
  bool stopping_ = false;
  bool failing_ = false;  // the watch's thread only
};

}  // namespace host
