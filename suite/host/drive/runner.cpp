/*
 * Plays a parsed script command by command, sending each to Setup, Expect or Act and taking an
 * empty Outcome as success. WaitFor chooses the window that later commands address and keeps it in
 * window_. Steps that run on the script's own thread go through Guarded, which times them from a
 * second thread, while FindWindow and WaitUntil poll against the driver's timeout. Failures are
 * written by Report, and Run returns how many there were.
 */
#include "suite/host/drive/runner.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <thread>

namespace host::drive {
namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A waiting dialog as a failure line names it.
std::string Described(const rt::Dialog& dialog) {
  if (const auto* box = std::get_if<rt::MessageBoxRequest>(&dialog)) {
    return "the message box " + Quoted(box->text);
  }
  if (const auto* stop = std::get_if<rt::StopBoxRequest>(&dialog)) {
    return "the stop box " + Quoted(stop->text);
  }
  if (const auto* file = std::get_if<rt::FileDialogRequest>(&dialog)) {
    return "the file dialog " + Quoted(file->title);
  }
  if (std::holds_alternative<rt::PopupMenuRequest>(dialog)) {
    return "a popup menu";
  }
  return "a dialog";
}

}  // namespace

Runner::Runner(rt::HeadlessDriver& driver, Surroundings surroundings, std::ostream& out)
    : driver_(driver), surroundings_(std::move(surroundings)), out_(out) {}

int Runner::Run(const std::vector<Command>& commands) {
  int failures = 0;
  // The whole script is searched, so an `init` on its last line also turns off the automatic one.
  bool initialised = std::any_of(commands.begin(), commands.end(),
                                 [](const Command& c) { return c.name == "init"; });
  bool stopped = false;
  for (const Command& c : commands) {
    // Answers may come ahead of INIT, so that a box INIT itself opens finds its answer already
    // queued.
    if (!initialised && c.name != "answer") {
      initialised = true;
      // The copy keeps the line number, so a timeout in INIT is reported at the line that set it
      // off.
      Command before = c;
      before.source = "(ZORVA:INIT, before this line: " + c.source + ")";
      Guarded(before, "ZORVA:INIT", surroundings_.init);
    }
    Outcome outcome;
    if (c.name == "sql" || c.name == "signin" || c.name == "set" || c.name == "clock" ||
        c.name == "file-content" || c.name == "watch-assignments") {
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
      stopped = true;
      break;
    }
  }
  // A script that is empty or holds only answers gets here without INIT having run, so it runs now
  // and can use those answers.
  if (!initialised) {
    Command end{0, "(ZORVA:INIT, at the end)", "init", {}};
    Guarded(end, "ZORVA:INIT", surroundings_.init);
  }
  // After a stop, boxes still open are not reported: the lines that would have answered them were
  // never run.
  if (!stopped) {
    if (Outcome left = Unanswered(); !left.empty()) {
      out_ << surroundings_.script_name << ": at the end\n  " << left << "\n";
      ++failures;
    }
  }
  return failures;
}

Runner::Outcome Runner::Unanswered() {
  std::string left;
  for (const rt::ShownDialog& d : driver_.waiting()) {
    std::string where;
    if (rt::Driven<rt::MirroredWindow> w = driver_.window(d.window)) {
      where = " of window " + Quoted(w->state.caption);
    }
    left += (left.empty() ? "" : "\n") + Described(d.dialog) + where +
            " was never answered (answer it in the script)";
  }
  return left;
}

void Runner::Report(const Command& c, const std::string& failure) {
  out_ << surroundings_.script_name << ":" << c.line << ": " << c.source << "\n";
  // Each line of a failure is indented on its own, so "a\nb" prints as two indented lines; a
  // newline at the very end adds no empty one.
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

void Runner::Guarded(const Command& c, const std::string& what, const std::function<void()>& step) {
  // The step runs on the script's own thread and nothing can act on it until
  // it returns: a step waiting for input there would hang the session, so a
  // watchdog ends it with a report naming what it waits for.
  std::mutex mutex;
  std::condition_variable returned;
  bool done = false;
  // Taken here because inside the lambda the current thread would be the watchdog.
  const rt::ThreadNumber script_thread = rt::current_thread();
  std::thread watchdog([&] {
    std::unique_lock lock{mutex};
    // The predicate is checked before sleeping, so a step that returned before the watchdog got
    // this far is still noticed. False means the timeout passed with `done` still unset. The lock
    // is held from here to the end, which keeps a late step from going on while the report is
    // written.
    if (returned.wait_for(lock, driver_.timeout(), [&] { return done; })) {
      return;
    }
    std::string waiting = "it shows no window or box: it is still busy";
    if (rt::Driven<rt::MirroredWindow> w = driver_.window(rt::top_window(script_thread))) {
      waiting = "it waits in window " + Quoted(w->state.caption);
    }
    // A dialog on the script's thread is a closer answer than the window behind it, so it replaces
    // the window's text; with several, the last one listed is named.
    for (const rt::ShownDialog& d : driver_.waiting()) {
      if (d.thread == script_thread) {
        waiting = "it waits in " + Described(d.dialog);
      }
    }
    Report(c, "timed out after " + std::to_string(driver_.timeout().count()) + " ms: " + what +
                  " has not returned; " + waiting +
                  (c.name == "call" ? "\ncall is for procedures that return by themselves; "
                                      "start opens a window on a thread of its own"
                                    : ""));
    // std::_Exit runs no destructors and need not flush streams, so without this the report could
    // be lost.
    out_.flush();
    std::_Exit(1);
  });
  step();
  {
    std::lock_guard lock{mutex};
    done = true;
  }
  returned.notify_one();
  // The watchdog refers to locals of this function, so it must have ended before they go.
  watchdog.join();
}

std::optional<rt::WindowId> Runner::FindWindow(const std::string& caption, bool wait, int pick) {
  const auto deadline = std::chrono::steady_clock::now() + driver_.timeout();
  while (true) {
    // Built anew on each pass, as windows open and close meanwhile. With three windows of the
    // caption, pick 2 gives the middle one and pick 0 the last; with two, pick 3 goes on waiting.
    std::vector<rt::WindowId> same;
    for (rt::WindowId id : driver_.open_windows()) {
      rt::Driven<rt::MirroredWindow> w = driver_.window(id);
      if (w && w->open && w->state.caption == caption) {
        same.push_back(id);
      }
    }
    if (pick == 0 && !same.empty()) {
      return same.back();
    }
    if (pick > 0 && pick <= static_cast<int>(same.size())) {
      return same[pick - 1];
    }
    // The deadline is tested after the search, so there is always at least one look.
    if (!wait || std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    }
    // Windows open on their own threads; the driver offers no wait for a
    // caption, so look again shortly.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

Runner::Outcome Runner::WaitFor(const std::string& caption, int pick) {
  std::optional<rt::WindowId> found = FindWindow(caption, true, pick);
  const std::string which = pick == 0 ? "" : " #" + std::to_string(pick);
  if (!found) {
    std::string open;
    for (rt::WindowId id : driver_.open_windows()) {
      if (rt::Driven<rt::MirroredWindow> w = driver_.window(id)) {
        open += (open.empty() ? "" : ", ") + Quoted(w->state.caption);
      }
    }
    return "timed out after " + std::to_string(driver_.timeout().count()) +
           " ms waiting for window \"" + caption + "\"" + which +
           " to open and be idle\nopen windows: " + (open.empty() ? "none" : open);
  }
  // A window held up by a dialog cannot become idle until the script answers it, so that counts as
  // opened.
  if (rt::DriveResult idle = driver_.wait_idle(*found); !idle) {
    if (driver_.waiting().empty()) {
      return "window \"" + caption + "\" opened but did not become idle: " + idle.error();
    }
  }
  // Set only on success; a failed wait leaves the former window in place.
  window_ = *found;
  return {};
}

Runner::Outcome Runner::WaitUntil(const Command& c) {
  const auto deadline = std::chrono::steady_clock::now() + driver_.timeout();
  while (true) {
    // A list refills on its own thread when another program writes: look
    // at it whenever its window is idle, until it shows what is awaited.
    if (window_ != 0) {
      (void)driver_.wait_idle(window_);  // a busy window is looked at as it stands
    }
    // The check comes before the deadline test, so the last mismatch is at hand for the timeout
    // report.
    Outcome found = Expect(c);
    if (found.empty() || std::chrono::steady_clock::now() >= deadline) {
      return found.empty() ? found
                           : "timed out after " + std::to_string(driver_.timeout().count()) +
                                 " ms waiting for " + c.args[0].text + "\n" + found;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Runner::Outcome Runner::NeedWindow() const {
  if (window_ == 0) {
    return "no window to act on: wait for one first (wait \"<caption>\")";
  }
  return {};
}

template <typename Request>
bool Runner::Pending() {
  for (const rt::ShownDialog& d : driver_.waiting()) {
    if (std::holds_alternative<Request>(d.dialog)) {
      return true;
    }
  }
  return false;
}

// The template's body is visible only in this source file while other sources call it, so each
// request type used there needs its line here or linking fails.
template bool Runner::Pending<rt::MessageBoxRequest>();
template bool Runner::Pending<rt::StopBoxRequest>();
template bool Runner::Pending<rt::FileDialogRequest>();
template bool Runner::Pending<rt::PopupMenuRequest>();

Runner::Outcome Runner::Acted(const rt::DriveResult& result) {
  // Any waiting dialog excuses the error, whichever thread shows it.
  if (result || !driver_.waiting().empty()) {
    return {};
  }
  return result.error();
}

rt::ThreadNumber Runner::ThreadNamed(const Word& word) const {
  // A word other than "last" must begin with a number, since std::stoi throws otherwise.
  return word.text == "last" ? last_started_ : std::stoi(word.text);
}

}  // namespace host::drive
