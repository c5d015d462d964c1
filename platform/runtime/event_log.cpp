/*
 * Keeps one process-wide log that threads share, and drops events while it is closed.
 * open_event_log() builds a complete logger and only then puts it in the shared state; log_event()
 * copies the logger and user out under the mutex and does the naming, formatting and writing after
 * releasing it. The window namer is held apart, in an atomic.
 */
#include "platform/runtime/event_log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace rt {
namespace {

struct EventLog {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::string user;
};

EventLog& event_log() {
  static EventLog instance;
  return instance;
}

std::atomic<WindowNamer> window_namer{nullptr};

std::string_view kind_name(LogKind kind) {
  switch (kind) {
    case LogKind::kShown:
      return "mensaje";
    case LogKind::kDatabase:
      return "base de datos";
    case LogKind::kMail:
      return "correo";
    case LogKind::kDesktop:
      return "escritorio";
  }
  return "";
}

// One line whatever the text holds: line ends and the "|" that breaks a
// message box's lines become " / ", so every event stays one line.
std::string one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Skips the CR of a CR LF pair so that the LF alone writes the separator: "a\r\nb|c" becomes
    // "a / b / c".
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    }
    if (c == '\n' || c == '\r' || c == '|') {
      out += " / ";
    } else {
      out += c;
    }
  }
  return out;
}

std::string or_dash(std::string_view text) {
  return text.empty() ? std::string{"-"} : one_line(text);
}

}  // namespace

std::filesystem::path default_event_log() {
  std::filesystem::path state;
  // A variable that is set but empty counts as unset, here and for HOME; with neither, the log
  // goes under the current folder.
  if (const char* named = std::getenv("XDG_STATE_HOME"); named != nullptr && *named != '\0') {
    state = named;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    state = std::filesystem::path{home} / ".local" / "state";
  } else {
    state = std::filesystem::current_path();
  }
  return state / "zorva" / "zorva.log";
}

bool open_event_log(const std::filesystem::path& file, std::string& error, std::size_t max_bytes) {
  std::error_code failure;
  const std::filesystem::path folder = file.parent_path();
  if (!folder.empty() && !std::filesystem::exists(folder, failure)) {
    std::filesystem::create_directories(folder, failure);
    // Only a folder found missing gets these permissions; an existing one keeps its own. Errors in
    // these steps are not reported here, but show up if the sink then cannot open the file.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, failure);
  }
  std::shared_ptr<spdlog::logger> logger;
  try {
    // The final 1 is the number of rotated files kept beside the current one. The _mt sink does
    // its own locking, which lets log_event() write outside the log's mutex.
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), max_bytes, 1);
    logger = std::make_shared<spdlog::logger>("zorva", std::move(sink));
  } catch (const spdlog::spdlog_ex& e) {
    error = "no se pudo abrir el registro " + file.string() + ": " + e.what();
    return false;
  }
  logger->set_pattern("%Y-%m-%d %H:%M:%S | %v");
  // Trace is the lowest level, so each line is flushed as it is written.
  logger->flush_on(spdlog::level::trace);
  EventLog& log = event_log();
  std::lock_guard lock(log.mutex);
  // Reached only on success: a failed open leaves a logger that was already in use in place.
  log.logger = std::move(logger);
  return true;
}

void close_event_log() {
  EventLog& log = event_log();
  std::lock_guard lock(log.mutex);
  // A thread already inside log_event() holds its own reference and can still finish its line. The
  // user name is kept for a later open.
  log.logger.reset();
}

void set_event_log_user(std::string_view user) {
  EventLog& log = event_log();
  std::lock_guard lock(log.mutex);
  log.user = std::string{user};
}

void set_event_log_window_namer(WindowNamer namer) {
  window_namer.store(namer);
}

void log_event(LogKind kind, std::string_view window, std::string_view text) {
  EventLog& log = event_log();
  std::shared_ptr<spdlog::logger> logger;
  std::string user;
  {
    // Checked before the namer is called, so a closed log costs no more than this lock.
    std::lock_guard lock(log.mutex);
    if (!log.logger) {
      return;
    }
    logger = log.logger;
    user = log.user;
  }
  std::string named;
  if (const WindowNamer namer = window_namer.load(); namer != nullptr) {
    named = namer();
  }
  // The texts are passed as arguments, so braces in them are not read as format fields. An empty
  // user or window is written as "-".
  logger->info("{} | {} | {} | {}", or_dash(user), or_dash(named.empty() ? window : named),
               kind_name(kind), one_line(text));
}

}  // namespace rt
