#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/runtime/headless_driver.h"
#include "suite/host/drive/script.h"

namespace host::drive {

// What the runner needs of the session around it.
struct Surroundings {
  // The window procedure of that name (the module's exports, then the sibling
  // modules'); an empty procedure when none has it.
  std::function<rt::Procedure(std::string_view)> find_procedure;
  // The application a signed-in user works in.
  std::string application;
  // The script file's name, to prefix every report with.
  std::string script_name = "script";
};

// Runs a parsed script on the headless driver, from the thread that made the
// driver (the session's thread 1, which receives the notifications). A failed
// expectation is reported and the script goes on; a failed action (or a
// timeout) is reported and ends the script, since what follows acts on a
// session that is no longer the one the script describes.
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
  Outcome Expect(const Command& c);
  Outcome ExpectControl(const Command& c);

  Outcome Start(const std::string& name);
  Outcome Call(const Command& c);
  Outcome WaitFor(const std::string& caption);
  // The open window with that caption, waiting up to the timeout for one.
  std::optional<rt::WindowId> FindWindow(const std::string& caption, bool wait);
  Outcome NeedWindow() const;
  // An action's result: a dialog it opened that the script has not answered
  // yet is no failure (the next lines check and answer it).
  Outcome Acted(const rt::DriveResult& result);
  bool MessagePending();
  bool FilePending();

  static std::string Mismatch(const std::string& expected, const std::string& found);
  void Report(const Command& c, const std::string& failure);

  rt::HeadlessDriver& driver_;
  Surroundings surroundings_;
  std::ostream& out_;
  rt::WindowId window_ = 0;  // the window acting and checking commands address

  // GlobalResponse as each started procedure left it, by thread.
  struct Responses {
    std::mutex mutex;
    std::map<rt::ThreadNumber, int> by_thread;
  };
  std::shared_ptr<Responses> responses_ = std::make_shared<Responses>();
  rt::ThreadNumber last_started_ = 0;
  std::optional<int> last_called_response_;
  bool last_was_call_ = false;
};

}  // namespace host::drive
