#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/appkit/error_status.h"
#include "platform/data/errors.h"
#include "platform/runtime/dialogs.h"

namespace appkit {

// The error handler of a module: names the procedure running on the calling
// thread (a stack per thread, through the thread's ErrorStatusClass), shows
// messages that name it, and reports file errors for the data layer. One
// object serves every thread.
class ErrorClass : public data::ErrorReporter {
 public:
  // Gives the calling thread's status.
  using StatusSource = ErrorStatusClass& (*)();

  void Init(StatusSource status = &ThisThreadErrorStatus);
  void Kill();

  // Names the procedure now running on this thread; the previous one comes
  // back with SetProcedureName().
  void SetProcedureName(std::string_view name);
  void SetProcedureName();
  std::string GetProcedureName() const;
  ErrorStatusClass& Status() const;

  // A message box captioned with the current procedure's name.
  rt::Button Message(std::string_view text, rt::MessageIcon icon = rt::MessageIcon::kExclamation,
                     int buttons = rt::kButtonOk,
                     rt::Button default_button = rt::kButtonNone) const;
  // The stop box: the user ends the application or goes on. The text is
  // preceded by the current procedure's name.
  rt::StopChoice Stop(std::string_view text) const;
  // A failed statement: the statement goes to the clipboard, then the stop box.
  rt::StopChoice StopWithStatement(std::string_view text, std::string_view sql) const;

  // A missing record is no error to show (callers expect it): kNotify. A
  // refused write (duplicate key, a relation's rule, a value its field cannot
  // hold) is shown as a message: kUser. A row changed or deleted elsewhere is
  // left to the window that wrote, which offers its choices: kUser. A failure of the database
  // itself goes to the stop box, its statement to the clipboard: kFatal.
  data::Level ReportFileError(const data::FileError& error) override;

 private:
  std::atomic<StatusSource> status_{&ThisThreadErrorStatus};
};

}  // namespace appkit
