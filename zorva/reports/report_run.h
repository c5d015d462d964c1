#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/runtime/event.h"
#include "platform/runtime/window_id.h"
#include "zorva/module/suite_services.h"

namespace zorva {

// A report summed on a thread of its own, over a connection of its own, so
// the window's thread stays free to show that it runs and to stop it.
class ReportRun {
 public:
  // Starts the report on the database that `database` names.
  ReportRun(std::string database, kd70::DeskReport report, kd70::ReportFilters filters);
  ~ReportRun();  // stops it when it still runs, and waits for its thread
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  // True once the report is done, waiting at most `wait` for it.
  bool Done(std::chrono::milliseconds wait);
  // Posts `event` to `window` once the report is done (at once when it is).
  void PostWhenDone(rt::WindowId window, rt::Event event);
  // Stops the statement and waits until the report's thread is over.
  void Cancel();
  bool Cancelled() const;
  // What the report gave, once done.
  kd70::ReportResult Result() const;

 private:
  void Run(std::string database, kd70::DeskReport report, kd70::ReportFilters filters);

  mutable std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  bool cancelled_ = false;
  sqldb::Connection* running_ = nullptr;  // while the statement runs
  rt::WindowId notify_window_ = 0;
  rt::Event notify_event_;
  kd70::ReportResult result_;
  std::thread thread_;
};

}  // namespace zorva
