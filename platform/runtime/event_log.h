#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace rt {

// The program's log of what went wrong for its user: the errors shown to
// them, and the failures of the database, of the mail and of the desktop's
// services. One line each:
//
//   2026-12-26 09:30:00 | soporte | zorva:BrwRSO | mensaje | No se pudo ...
//
// the date and time, the signed-in user, the window (the procedure running
// on the thread, else the box's caption), the kind and the text on one line.
// Callers hand over texts that hold no password and no message body.
// Nothing is written until a program opens the log, so tests and tools leave
// no log behind.
enum class LogKind {
  kShown,     // "mensaje": a message or stop box the user was shown
  kDatabase,  // "base de datos"
  kMail,      // "correo"
  kDesktop,   // "escritorio": a desktop service the program could not use
};

inline constexpr std::size_t kEventLogBytes = 1024 * 1024;

// $XDG_STATE_HOME/zorva/zorva.log (or ~/.local/state/zorva/zorva.log).
std::filesystem::path default_event_log();

// Writes the log from now on into `file` (its folder is made, readable by
// the user only). At `max_bytes` it is renamed with ".1" before its
// extension (zorva.1.log), the one before that goes, and a new one begins. False, with `error` set,
// when the file cannot be opened; the program then goes on without a log.
bool open_event_log(const std::filesystem::path& file, std::string& error,
                    std::size_t max_bytes = kEventLogBytes);
// Stops writing; the lines written so far are on disk.
void close_event_log();

// The user the following lines name (the host sets it at sign-in).
void set_event_log_user(std::string_view user);
// Names the window of the calling thread, for lines that come without one;
// the class library gives the procedure running on the thread.
using WindowNamer = std::string (*)();
void set_event_log_window_namer(WindowNamer namer);

// One line, when the log is open. `window` names the window when the
// calling thread runs no named procedure (a box gives its caption).
void log_event(LogKind kind, std::string_view window, std::string_view text);

}  // namespace rt
