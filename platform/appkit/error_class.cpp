/*
 * Reports errors to the user and to the event log under the name of the procedure running on the
 * calling thread. One object can serve several threads because it stores only a function that
 * returns the calling thread's status, where procedure names and the last error are kept.
 * ReportFileError takes the data layer's errors: it logs them, records them in the status, then
 * chooses a message box, a stop box or no box and returns the matching level.
 */
#include "platform/appkit/error_class.h"

#include "platform/runtime/event_log.h"
#include "platform/runtime/text.h"

namespace appkit {
namespace {

// What the user reads of a file error: the layer's message, the table, and the
// engine's own words when it gave any, after `separator` ("|" breaks a
// message box's line).
std::string describe(const data::FileError& error, std::string_view separator = "|") {
  // Message "Duplicate", file "T1" and engine text "key 5" give "Duplicate (T1)|key 5"; an empty
  // message falls back to the text for the code.
  std::string text =
      error.message.empty() ? std::string(data::message_of(error.code)) : error.message;
  if (!error.file.empty()) {
    text += " (" + error.file + ")";
  }
  if (!error.engine_text.empty()) {
    text += std::string(separator) + error.engine_text;
  }
  return text;
}

// The status the log asks for the window of a thread: that of the error
// handler set up last (the one in force).
std::atomic<ErrorClass::StatusSource> logged_status{&ThisThreadErrorStatus};

// The log calls this without an object, so it goes through logged_status, loaded on each call so
// that a later Init takes effect.
std::string ProcedureOfThisThread() {
  return logged_status.load()().Procedure();
}

}  // namespace

void ErrorClass::Init(StatusSource status) {
  // A null source becomes the default, since Status() calls the pointer without checking it.
  status_.store(status ? status : &ThisThreadErrorStatus);
  logged_status.store(status_.load());
  rt::set_event_log_window_namer(&ProcedureOfThisThread);
}

void ErrorClass::Kill() {
  status_.store(&ThisThreadErrorStatus);
}

ErrorStatusClass& ErrorClass::Status() const {
  return status_.load()();
}

void ErrorClass::SetProcedureName(std::string_view name) {
  Status().PushProcedure(name);
}

// Undoes one call of the named overload, so the two must be paired on the same thread.
void ErrorClass::SetProcedureName() {
  Status().PopProcedure();
}

std::string ErrorClass::GetProcedureName() const {
  return Status().Procedure();
}

rt::Button ErrorClass::Message(std::string_view text, rt::MessageIcon icon, int buttons,
                               rt::Button default_button) const {
  const std::string procedure = GetProcedureName();
  return rt::message_box(text, procedure.empty() ? "Error" : procedure, icon, buttons,
                         default_button);
}

rt::StopChoice ErrorClass::Stop(std::string_view text) const {
  const std::string procedure = GetProcedureName();
  return rt::stop_box(procedure.empty() ? std::string(text) : procedure + ": " + std::string(text));
}

rt::StopChoice ErrorClass::StopWithStatement(std::string_view text, std::string_view sql) const {
  // Copied before the box opens, so the statement is kept even if the user ends the application
  // there.
  rt::clipboard_write(rt::clip(sql));
  return Stop(text);
}

data::Level ErrorClass::ReportFileError(const data::FileError& error) {
  if (error.code != data::ErrorCode::kNone && error.code != data::ErrorCode::kNotFound) {
    const std::string engine = error.engine_code.empty() ? "" : " [" + error.engine_code + "]";
    rt::log_event(rt::LogKind::kDatabase, GetProcedureName(), describe(error, ": ") + engine);
  }
  // Done for every code, kNone and kNotFound included, so the status describes the latest report,
  // and before any box opens.
  Status().SetLastError({.code = static_cast<int>(error.code),
                         .text = describe(error),
                         .file = error.file,
                         .file_message = error.engine_text,
                         .procedure = GetProcedureName()});
  switch (error.code) {
    case data::ErrorCode::kNone:
      return data::Level::kBenign;
    case data::ErrorCode::kNotFound:
      return data::Level::kNotify;
    case data::ErrorCode::kDuplicateKey:
    case data::ErrorCode::kRestricted:
    case data::ErrorCode::kBadValue:
    case data::ErrorCode::kTooLong:
    case data::ErrorCode::kNotANumber:
    case data::ErrorCode::kBadDate:
    case data::ErrorCode::kBadTime:
    case data::ErrorCode::kBadText:
      Message(describe(error));
      return data::Level::kUser;
    case data::ErrorCode::kChangedElsewhere:
    case data::ErrorCode::kDeletedElsewhere:
      // The window that wrote asks the user what to do (WriteConflict).
      return data::Level::kUser;
    default:
      break;
  }
  const std::string text = describe(error, " ");
  if (!error.sql.empty()) {
    StopWithStatement(text + " " + error.sql, error.sql);
  } else {
    Stop(text);
  }
  // The user's choice in the stop box does not change the result: going on still returns kFatal.
  return data::Level::kFatal;
}

}  // namespace appkit
