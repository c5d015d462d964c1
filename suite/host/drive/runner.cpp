#include "suite/host/drive/runner.h"

#include <thread>

namespace host::drive {

Runner::Runner(rt::HeadlessDriver& driver, Surroundings surroundings, std::ostream& out)
    : driver_(driver), surroundings_(std::move(surroundings)), out_(out) {}

int Runner::Run(const std::vector<Command>& commands) {
  int failures = 0;
  for (const Command& c : commands) {
    Outcome outcome;
    if (c.name == "sql" || c.name == "signin" || c.name == "set" || c.name == "clock" ||
        c.name == "file-content") {
      outcome = Setup(c);
    } else if (c.name == "expect") {
      outcome = Expect(c);
    } else {
      outcome = Act(c);
    }
    if (outcome.empty()) {
      continue;
    }
    Report(c, outcome);
    ++failures;
    if (c.name != "expect") {
      out_ << surroundings_.script_name << ": stopped at line " << c.line
           << "; the lines after it were not run\n";
      break;
    }
  }
  return failures;
}

void Runner::Report(const Command& c, const std::string& failure) {
  out_ << surroundings_.script_name << ":" << c.line << ": " << c.source << "\n";
  std::size_t start = 0;
  while (start < failure.size()) {
    std::size_t end = failure.find('\n', start);
    if (end == std::string::npos) {
      end = failure.size();
    }
    out_ << "  " << failure.substr(start, end - start) << "\n";
    start = end + 1;
  }
}

std::string Runner::Mismatch(const std::string& expected, const std::string& found) {
  return "expected: \"" + expected + "\"\nfound:    \"" + found + "\"";
}

std::optional<rt::WindowId> Runner::FindWindow(const std::string& caption, bool wait) {
  const auto deadline = std::chrono::steady_clock::now() + driver_.timeout();
  while (true) {
    for (rt::WindowId id : driver_.open_windows()) {
      rt::Driven<rt::MirroredWindow> w = driver_.window(id);
      if (w && w->open && w->state.caption == caption) {
        return id;
      }
    }
    if (!wait || std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    }
    // Windows open on their own threads; the driver offers no wait for a
    // caption, so look again shortly.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

Runner::Outcome Runner::WaitFor(const std::string& caption) {
  std::optional<rt::WindowId> found = FindWindow(caption, true);
  if (!found) {
    std::string open;
    for (rt::WindowId id : driver_.open_windows()) {
      if (rt::Driven<rt::MirroredWindow> w = driver_.window(id)) {
        open += (open.empty() ? "" : ", ") + ("\"" + w->state.caption + "\"");
      }
    }
    return "timed out after " + std::to_string(driver_.timeout().count()) +
           " ms waiting for window \"" + caption +
           "\" to open and be idle\nopen windows: " + (open.empty() ? "none" : open);
  }
  if (rt::DriveResult idle = driver_.wait_idle(*found); !idle) {
    if (!MessagePending() && !FilePending()) {
      return "window \"" + caption + "\" opened but did not become idle: " + idle.error();
    }
  }
  window_ = *found;
  return {};
}

Runner::Outcome Runner::NeedWindow() const {
  if (window_ == 0) {
    return "no window to act on: wait for one first (wait \"<caption>\")";
  }
  return {};
}

bool Runner::MessagePending() {
  const auto saved = driver_.timeout();
  driver_.set_timeout(std::chrono::milliseconds(0));
  const bool pending = driver_.wait_message_box().ok();
  driver_.set_timeout(saved);
  return pending;
}

bool Runner::FilePending() {
  const auto saved = driver_.timeout();
  driver_.set_timeout(std::chrono::milliseconds(0));
  const bool pending = driver_.wait_file_dialog().ok();
  driver_.set_timeout(saved);
  return pending;
}

Runner::Outcome Runner::Acted(const rt::DriveResult& result) {
  if (result || MessagePending() || FilePending()) {
    return {};
  }
  return result.error();
}

}  // namespace host::drive
