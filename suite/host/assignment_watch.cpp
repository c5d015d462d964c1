/*
 * Passes change notices from the threads that receive them to one worker thread. Take queues the
 * request table's notices; Run draws them out a burst at a time through NextBurst, lets the
 * detector pick the requests, reads those from the database and delivers the ones still held by
 * the user. The mutex guards only the queue and the stop flag, so a slow read or delivery does not
 * hold up Take.
 */
#include "suite/host/assignment_watch.h"

#include <utility>

#include "platform/runtime/event_log.h"
#include "platform/runtime/text.h"

namespace host {
namespace {

constexpr const char* kWatchName = "Avisos de solicitudes asignadas";

}  // namespace

AssignmentWatch::AssignmentWatch(std::string staff_code, std::string user, Deliver deliver)
    : detector_(std::move(staff_code), std::move(user)), deliver_(std::move(deliver)) {}

void AssignmentWatch::Take(const data::ChangeBatch& batch) {
  std::lock_guard lock(mutex_);
  for (const data::ChangeNotice& notice : batch) {
    if (rt::upper(notice.table) == "RSO") {
      waiting_.push_back(notice);
    }
  }
  arrived_.notify_one();
}

void AssignmentWatch::Stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  arrived_.notify_one();
}

data::ChangeBatch AssignmentWatch::NextBurst() {
  std::unique_lock lock(mutex_);
  // Take notifies even when a batch held nothing for the queue; the predicate sends such a wakeup
  // back to waiting.
  arrived_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
  // The rest of the burst: whatever comes within the gathering time.
  arrived_.wait_for(lock, kGathering, [this] { return stopping_; });
  // Stopping drops whatever is still queued, and the empty batch is what ends Run's loop.
  if (stopping_) {
    return {};
  }
  return std::exchange(waiting_, {});
}

void AssignmentWatch::Run() {
  for (data::ChangeBatch burst = NextBurst(); !burst.empty(); burst = NextBurst()) {
    const std::vector<int32_t> assigned = detector_.Take(burst);
    if (assigned.empty()) {
      continue;
    }
    std::string error;
    const auto now = kd70::ReadAssignments(assigned, error);
    if (!now) {
      Failed(error);
      continue;
    }
    // A read that works ends the run of failures, so the next failure is logged again.
    failing_ = false;
    std::vector<kd70::RequestAssignment> still_theirs;
    for (const kd70::RequestAssignment& request : *now) {
      if (kd70::SameStaff(request.reviewer, detector_.staff_code())) {
        still_theirs.push_back(request);
      }
    }
    if (!still_theirs.empty()) {
      deliver_(std::move(still_theirs));
    }
  }
}

void AssignmentWatch::Failed(const std::string& error) {
  if (!failing_) {
    rt::log_event(rt::LogKind::kDatabase, kWatchName, error);
  }
  failing_ = true;
}

}  // namespace host
