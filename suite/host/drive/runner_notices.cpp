// The drive's commands about the desktop's notices of assigned requests.
#include <utility>

#include "suite/host/drive/runner.h"
#include "suite/host/session.h"

namespace host::drive {

// Starts the watch that feeds ExpectNotice. The callback holds its own share of the notices
// instead of a pointer to the Runner, so they stay alive for as long as the callback does. It adds
// to them under their mutex and then wakes a waiting check.
Runner::Outcome Runner::WatchAssignments() {
  std::shared_ptr<Notices> notices = notices_;
  const bool watching =
      surroundings_.watch_assignments &&
      surroundings_.watch_assignments([notices](std::vector<kd70::RequestAssignment> assigned) {
        std::lock_guard lock{notices->mutex};
        for (DeskNotice& notice : AssignmentNotices(assigned)) {
          notices->shown.push_back(std::move(notice));
        }
        notices->came.notify_all();
      });
  if (!watching) {
    return "the watch of assigned requests could not start (is a user with a staff code signed "
           "in, and no watch running yet?)";
  }
  return {};
}

// Each notice is checked once, in the order they came.
Runner::Outcome Runner::ExpectNotice(const Command& c) {
  const auto& a = c.args;
  const bool none = a[0].text == "no-notice";
  const auto wait = none ? std::chrono::milliseconds(std::stoi(a[1].text)) : driver_.timeout();
  std::unique_lock lock{notices_->mutex};
  // The lock is released while waiting, which lets the callback add notices. The condition also
  // covers a notice that came before this check, and a wake-up without a new notice goes back to
  // waiting.
  notices_->came.wait_for(lock, wait, [this] { return notices_->shown.size() > notices_checked_; });
  if (notices_->shown.size() <= notices_checked_) {
    return none ? std::string{}
                : "expected the notice \"" + a[1].text + "\" \"" + a[2].text +
                      "\"\nfound:    no notice within " + std::to_string(wait.count()) + " ms";
  }
  // The notice is copied and the counter moved on before anything is compared, so a notice that
  // does not match is used up too, and the next check looks at the one after it.
  const DeskNotice notice = notices_->shown[notices_checked_++];
  const std::string found = "\"" + notice.title + "\" \"" + notice.body + "\"";
  if (none) {
    return "expected no notice within " + a[1].text + " ms\nfound:    " + found;
  }
  if (notice.title != a[1].text || notice.body != a[2].text) {
    return Mismatch("\"" + a[1].text + "\" \"" + a[2].text + "\"", found);
  }
  last_notice_ = notice;
  return {};
}

// Opens the browse at the request of the last notice that matched an expect notice. It records the
// new thread as the last started one, just as Start does, so that later commands turn to it.
Runner::Outcome Runner::OpenNotice() {
  if (!last_notice_) {
    return "no notice was expected yet to open";
  }
  rt::Procedure browse =
      surroundings_.find_procedure_at
          ? surroundings_.find_procedure_at("ZORVA:BRWRSORPTA", last_notice_->request)
          : rt::Procedure{};
  if (!browse) {
    return "the module has no reviewer browse to open at a request";
  }
  const rt::ThreadNumber thread = driver_.start(std::move(browse), kProcedureStack);
  if (thread == 0) {
    return "no thread could be started for the reviewer browse";
  }
  last_started_ = thread;
  last_was_call_ = false;
  return {};
}

}  // namespace host::drive
