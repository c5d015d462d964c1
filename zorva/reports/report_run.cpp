/*
 * Sums a report on a worker thread that the constructor starts and the destructor stops. One mutex
 * guards the flags, the result, the event to post and the pointer to the running connection. The
 * worker publishes that pointer for its statement, then stores the result, wakes waiters and posts
 * the event.
 */
#include "zorva/reports/report_run.h"

#include <memory>
#include <utility>

#include "platform/runtime/front_end.h"

namespace zorva {
namespace {

// How often a cancel is sent again: one sent before the statement starts
// stops nothing.
constexpr std::chrono::milliseconds kCancelAgain{50};

}  // namespace

// thread_ is declared last, so the members Run uses are built before the thread can touch them.
ReportRun::ReportRun(std::string database, kd70::DeskReport report, kd70::ReportFilters filters)
    : thread_(&ReportRun::Run, this, std::move(database), report, std::move(filters)) {}

ReportRun::~ReportRun() {
  Cancel();
}

void ReportRun::Run(std::string database, kd70::DeskReport report, kd70::ReportFilters filters) {
  sqldb::Error error;
  std::unique_ptr<sqldb::Connection> connection = sqldb::open(database, error);
  kd70::ReportResult result;
  if (!connection) {
    result.error = error.text;
  } else {
    bool cancelled = false;
    {
      // Under one lock, an earlier cancel is seen here and a later one finds the connection to
      // interrupt.
      std::lock_guard lock(mutex_);
      cancelled = cancelled_;
      running_ = connection.get();
    }
    if (!cancelled) {
      result = kd70::RunReport(*connection, report, filters);
    }
    // Cleared under the lock before the connection is destroyed, so Cancel can't interrupt a dead
    // one.
    std::lock_guard lock(mutex_);
    running_ = nullptr;
  }
  rt::WindowId window = 0;
  rt::Event event;
  {
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
    done_ = true;
    window = notify_window_;
    event = notify_event_;
  }
  finished_.notify_all();
  if (window != 0) {
    rt::post(window, event);
  }
}

bool ReportRun::Done(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  return finished_.wait_for(lock, wait, [this] { return done_; });
}

void ReportRun::PostWhenDone(rt::WindowId window, rt::Event event) {
  {
    std::lock_guard lock(mutex_);
    if (!done_) {
      notify_window_ = window;
      notify_event_ = event;
      return;
    }
  }
  rt::post(window, event);
}

void ReportRun::Cancel() {
  {
    std::unique_lock lock(mutex_);
    // A cancel after the end leaves cancelled_ false, and the result stands.
    if (!done_) {
      cancelled_ = true;
      notify_window_ = 0;
    }
    while (!done_) {
      if (running_ != nullptr) {
        running_->interrupt();
      }
      finished_.wait_for(lock, kCancelAgain, [this] { return done_; });
    }
  }
  if (thread_.joinable()) {
    thread_.join();
  }
}

bool ReportRun::Cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

kd70::ReportResult ReportRun::Result() const {
  std::lock_guard lock(mutex_);
  return result_;
}

}  // namespace zorva
