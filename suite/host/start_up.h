#pragma once

#include <mutex>
#include <string>

#include "platform/runtime/threads.h"
#include "platform/runtime/window_id.h"
#include "suite/host/session.h"

namespace host {

// The database's preparation when the host starts: ZORVA:INIT, in which the
// data module opens the database, checks its schema and renews the year
// indexes, runs on a procedure thread of its own, so the GUI thread never
// waits for the database and the sign-in shows at once. A failure is told by
// the host's error handler in a stop box (the user ends the program there or
// goes on); going on, the user may try again.
class StartUp {
 public:
  enum class State { kPreparing, kReady, kFailed };
  // The user event the window being told gets on every change.
  static constexpr int kChangedEvent = 99001;

  explicit StartUp(Session& session);
  ~StartUp();  // waits for a preparation under way
  StartUp(const StartUp&) = delete;
  StartUp& operator=(const StartUp&) = delete;

  // The first preparation: the session's INIT. False when no thread could
  // start (the state is then kFailed).
  bool Begin();
  // After a failure: prepares again (the data module's renewal, which opens
  // the database anew); does nothing otherwise.
  void Retry();

  State state() const;
  // What to tell the user: while preparing, the slow step under way (empty
  // while there is none); after a failure, its cause.
  std::string said() const;
  // The window that gets kChangedEvent on every change (0: none).
  void Tell(rt::WindowId window);

 private:
  enum class Run { kFirst, kAgain };
  bool StartThread(Run run);
  void Prepare(Run run);
  void Set(State state, std::string said);
  // A slow step of the preparation under way.
  void Step(std::string step);

  Session& session_;
  mutable std::mutex mutex_;
  State state_ = State::kPreparing;
  std::string said_;
  rt::WindowId told_ = 0;
  rt::ThreadNumber thread_ = 0;
};

}  // namespace host
