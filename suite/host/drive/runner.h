#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/headless_driver.h"
#include "suite/host/assignment_notices.h"
#include "suite/host/assignment_watch.h"
#include "suite/host/drive/script.h"

namespace host::drive {

// What the runner needs of the session around it.
struct Surroundings {
  // The window procedure of that name (the module's exports, then the sibling
  // modules'); an empty procedure when none has it.
  std::function<rt::Procedure(std::string_view)> find_procedure;
  // ZORVA:INIT with the host's error handler and settings manager (the first
  // time also what the host does after it), and ZORVA:KILL.
  std::function<void()> init;
  std::function<void()> kill;
  // The module-wide variable of that name as text; nothing when the module
  // has none of that name.
  std::function<std::optional<std::string>(std::string_view)> module_variable;
  // Starts the watch of requests others assign to the signed-in user,
  // handing each burst to the function given; false when it cannot start.
  std::function<bool(AssignmentWatch::Deliver)> watch_assignments;
  // The window procedure of that name opened at one record; an empty
  // procedure when the module has none.
  std::function<rt::Procedure(std::string_view, long)> find_procedure_at;
  // The application a signed-in user works in.
  std::string application;
  // The script file's name, to prefix every report with.
  std::string script_name = "script";
};

// Runs a parsed script on the headless driver, from the thread that made the
// driver (the session's thread 1, which receives the notifications). INIT
// runs before the first command that is not an answer, unless the script
// has an `init` of its own. A failed expectation is reported and the script
// goes on; a failed action (or a timeout) is reported and ends the script,
// since what follows acts on a session that is no longer the one the script
// describes. A box left unanswered at the end is a failure too.
class Runner {
 public:
  Runner(rt::HeadlessDriver& driver, Surroundings surroundings, std::ostream& out);

  // The number of failures (0: the script passed).
  int Run(const std::vector<Command>& commands);

 private:
  // Why a command failed; empty when it did what it says.
  using Outcome = std::string;

  Outcome Setup(const Command& c);
  Outcome Act(const Command& c);
  Outcome ActOnControl(const Command& c);
  Outcome PressKey(const Command& c);
  Outcome Expect(const Command& c);
  Outcome ExpectDialog(const Command& c);
  Outcome ExpectSession(const Command& c);
  Outcome ExpectFile(const Command& c);
  Outcome ExpectWindow(const Command& c);
  Outcome ExpectControl(const Command& c);
  Outcome ExpectHelp(const Command& c);
  Outcome WatchAssignments();
  Outcome ExpectNotice(const Command& c);
  // Opens the reviewer browse at the request of the notice expected last, as
  // choosing it on the desktop does.
  Outcome OpenNotice();
  Outcome ExpectRows(const Command& c, const rt::MirroredWindow& w, rt::ControlId id);

  Outcome Start(const Command& c);
  Outcome Call(const Command& c);
  // Runs `step` on the script's own thread; when it has not returned within
  // the timeout, reports what it waits for (naming `what`) and ends the run
  // with exit status 1.
  void Guarded(const Command& c, const std::string& what, const std::function<void()>& step);
  Outcome WaitFor(const std::string& caption, int pick);
  // wait <control> … and wait status …: the check that follows, again and
  // again until it holds or the timeout passes.
  Outcome WaitUntil(const Command& c);
  // The open window with that caption (the newest, or the pick-th oldest),
  // waiting up to the timeout for one when `wait` is set.
  std::optional<rt::WindowId> FindWindow(const std::string& caption, bool wait, int pick = 0);
  Outcome NeedWindow() const;
  // An action's result: a dialog it opened that the script has not answered
  // yet is no failure (the next lines check and answer it).
  Outcome Acted(const rt::DriveResult& result);
  template <typename Request>
  bool Pending();
  // The thread a script names: a number, or "last" for the one started last.
  rt::ThreadNumber ThreadNamed(const Word& word) const;
  // The list's rows as a user counts them: for a list that holds one page,
  // the rows reached by scrolling from its top to its end.
  Outcome CountRows(const rt::MirroredWindow& w, rt::ControlId id, std::size_t& count);
  Outcome Unanswered();

  static std::string Mismatch(const std::string& expected, const std::string& found);
  void Report(const Command& c, const std::string& failure);

  rt::HeadlessDriver& driver_;
  Surroundings surroundings_;
  std::ostream& out_;
  rt::WindowId window_ = 0;  // the window acting and checking commands address

  // Each started procedure's thread: what it runs and its GlobalRequest and
  // GlobalResponse (read through the thread's own globals while it runs,
  // kept as it left them once it returned).
  struct ThreadGlobals {
    std::string procedure;
    std::uint8_t* request = nullptr;
    std::uint8_t* response = nullptr;
    int last_request = 0;
    int last_response = 0;
    bool returned = false;
  };
  struct Threads {
    std::mutex mutex;
    std::map<rt::ThreadNumber, ThreadGlobals> by_thread;
  };
  std::shared_ptr<Threads> threads_ = std::make_shared<Threads>();
  rt::ThreadNumber last_started_ = 0;
  std::optional<int> last_called_response_;
  bool last_was_call_ = false;
  std::size_t help_checked_ = 0;  // help requests an expect help has looked at

  // The notices the watch of assignments gave, as the desktop would show
  // them, in their order; filled on the watch's thread.
  struct Notices {
    std::mutex mutex;
    std::condition_variable came;
    std::vector<DeskNotice> shown;
  };
  std::shared_ptr<Notices> notices_ = std::make_shared<Notices>();
  std::size_t notices_checked_ = 0;
  std::optional<DeskNotice> last_notice_;
};

}  // namespace host::drive
