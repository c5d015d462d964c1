/*
 * Stands in for the screen without showing anything: Screen mirrors what windows deliver, and the
 * driver acts on that mirror as a user would. An action checks the mirror, posts input to the
 * window and then settles, which means waiting until the owning thread is idle, has ended or is
 * held by an unanswered dialog. Dialogs are answered from queues filled in advance, or stay
 * pending until the caller answers them. Procedure threads and the caller share the Screen under
 * its mutex; where both locks are needed, the runtime's is taken before the screen's.
 */
#include "platform/runtime/headless_driver.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

#include "platform/runtime/list_format.h"
#include "platform/runtime/runtime_core.h"

namespace rt {
namespace {

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string describe(const Dialog& dialog) {
  if (const auto* box = std::get_if<MessageBoxRequest>(&dialog)) {
    return "message box " + quoted(box->text) + " (caption " + quoted(box->caption) + ")";
  }
  if (const auto* stop = std::get_if<StopBoxRequest>(&dialog)) {
    return "stop box " + quoted(stop->text);
  }
  if (const auto* file = std::get_if<FileDialogRequest>(&dialog)) {
    return "file dialog " + quoted(file->title);
  }
  if (const auto* pdf = std::get_if<PdfExportRequest>(&dialog)) {
    return "PDF export " + quoted(pdf->title) + " to " + quoted(pdf->path);
  }
  if (const auto* menu = std::get_if<PopupMenuRequest>(&dialog)) {
    std::string items;
    for (const MenuItem& item : menu->items) {
      // Items "Copy" and a disabled "Paste" come out as popup menu ["Copy", "Paste" (disabled)].
      items +=
          (items.empty() ? "" : ", ") + quoted(item.text) + (item.enabled ? "" : " (disabled)");
    }
    return "popup menu [" + items + "]";
  }
  // Left for clipboard writes and halts. take_dialog() answers both at once, so they do not turn
  // up among the unexpected dialogs.
  return "dialog";
}

const char* describe(Activity activity) {
  switch (activity) {
    case Activity::kClosed:
      return "closed";
    case Activity::kBusy:
      return "busy";
    case Activity::kIdle:
      return "idle";
    case Activity::kCalledAnother:
      return "waiting for a window it opened";
    case Activity::kAwaitingDialog:
      return "waiting for a dialog";
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new enumerator lacks its case.
  return "unknown";
}

}  // namespace

// A negative level marks a collapsed row and its absolute value is the depth. The walk goes from
// the first row down to `row`, remembering the depth of the collapsed row in force. With levels 1,
// -2, 3, 2, row 3 is hidden because its depth 3 lies below the collapsed 2, while row 4 at depth 2
// is reachable again. Rows count from 1; a number outside the list is unreachable.
bool row_reachable(const std::vector<ListRow>& rows, int row) {
  if (row < 1 || row > static_cast<int>(rows.size())) {
    return false;
  }
  // The level of the nearest collapsed row above that hides what follows; 0: none.
  int collapsed_at = 0;
  for (int i = 1; i <= row; ++i) {
    const int level = rows[i - 1].level;
    const int depth = level < 0 ? -level : level;
    if (collapsed_at != 0 && depth > collapsed_at) {
      if (i == row) {
        return false;
      }
      // A hidden row's own collapsed mark must not replace the outer one. With levels -1, -2, 2,
      // taking over the 2 from row 2 would make row 3 look reachable, though row 1 hides it.
      continue;
    }
    // A row no deeper than the collapsed one ends the hidden stretch, and begins a new one if it
    // is collapsed itself.
    collapsed_at = level < 0 ? depth : 0;
  }
  return true;
}

// Ids are positions counted from 1, which leaves 0 free for "not found"; users of the id subtract
// 1 to index the vectors. If two controls share a use-name, the first one wins.
ControlId MirroredWindow::control(std::string_view use_name) const {
  for (std::size_t i = 0; i < description.controls.size(); ++i) {
    if (description.controls[i].use_name == use_name) {
      return static_cast<ControlId>(i + 1);
    }
  }
  return 0;
}

// The front end that the driver puts in force. Procedure threads write to it through deliver()
// while the driver's caller reads it and fills the answer queues, so the fields below are touched
// only with `mutex` held. It holds no thread of its own: each message is handled on the thread
// that delivers it.
class HeadlessDriver::Screen final : public FrontEnd {
 public:
  struct Pending {
    WindowId window = 0;
    ThreadNumber thread = 0;
    Dialog dialog;
    ReplyChannel reply;
    // Kept when an entry is built from the first four values; a fifth is given only when a
    // scripted menu item could not be chosen.
    std::string why = "the script has no answer for it";
  };

  // Updates the mirror or decides on a dialog under the lock, but carries the answer out of the
  // locked block. The reply channel and the wake-up belong to the runtime, whose lock comes before
  // the screen's, so calling them with `mutex` held could turn that order round and deadlock with
  // a waiting driver.
  void deliver(FrontEndMessage message) override {
    std::optional<std::pair<ReplyChannel, DialogAnswer>> answer;
    {
      std::lock_guard lock(mutex);
      if (auto* request = std::get_if<DialogRequested>(&message)) {
        answer = take_dialog(*request);
      } else {
        std::visit([this](auto& m) { mirror(m); }, message);
      }
    }
    if (answer) {
      answer->first.answer(std::move(answer->second));
    }
    // The driver's waits test the mirror and the pending dialogs as well as the runtime's own
    // state, so they have to be prompted to test again after a change made here.
    detail::wake();
  }

  // With `mutex` held.
  std::string name_of(WindowId id) const {
    auto found = windows.find(id);
    if (found == windows.end()) {
      // A dialog raised while its thread had no window carries id 0, and is named here by the bare
      // number.
      return "window " + std::to_string(id);
    }
    const MirroredWindow& w = found->second;
    return "window " + std::to_string(id) + " " + quoted(w.state.caption) + " (thread " +
           std::to_string(w.thread) + ")";
  }

  // With `mutex` held: the first dialog of that thread left unanswered.
  const Pending* pending_of(ThreadNumber thread) const {
    for (const Pending& p : pending) {
      if (p.thread == thread) {
        return &p;
      }
    }
    return nullptr;
  }

  // With `mutex` held: a window ever opened and its control with that
  // use-name; a null window, with `why`, when there is none.
  std::pair<const MirroredWindow*, ControlId> find_control(WindowId id, std::string_view use_name,
                                                           std::string& why) const {
    auto found = windows.find(id);
    if (found == windows.end()) {
      why = "window " + std::to_string(id) + " was never opened";
      return {nullptr, 0};
    }
    // Closed windows are searched too, because their entries stay in the map.
    const ControlId control = found->second.control(use_name);
    if (control == 0) {
      why = name_of(id) + " has no control " + quoted(use_name);
      return {nullptr, 0};
    }
    // The pointer leads into the map, where procedure threads go on writing, so a caller keeps
    // `mutex` until it has copied what it needs.
    return {&found->second, control};
  }

  // With `mutex` held, since name_of() reads the windows.
  std::string unexpected(const Pending& p) const {
    return "unexpected " + describe(p.dialog) + " on " + name_of(p.window) + ": " + p.why;
  }

  mutable std::mutex mutex;
  // Entries are not erased: closing only clears `open`, so the last state of a closed window can
  // still be read.
  std::map<WindowId, MirroredWindow> windows;
  // Dialogs without an answer, oldest first. Each entry holds a copy of the reply channel, and
  // that copy is what keeps the procedure thread waiting; dropping it unanswered wakes the thread
  // with the safe answer.
  std::deque<Pending> pending;
  // There is one queue for each kind of dialog, so answers are matched by order within a kind and
  // not across kinds. A message answer queued after a stop answer is still used first if the
  // message box appears first.
  std::deque<Button> message_answers;
  std::deque<StopChoice> stop_answers;
  // An empty optional is a scripted cancel; an empty queue means that nothing was scripted.
  std::deque<std::optional<std::string>> file_answers;
  std::deque<bool> pdf_answers;
  // Holds the text of the item to choose, since its number is known only once the menu appears; an
  // empty optional dismisses the menu.
  std::deque<std::optional<std::string>> menu_answers;
  // Every dialog delivered, answered or not, including clipboard writes and halts.
  std::vector<ShownDialog> shown;
  std::vector<std::string> clipboard;
  std::vector<HelpRequested> help;
  // Empty until a halt is requested; a later halt replaces the code of an earlier one.
  std::optional<int> halted;

 private:
  // With `mutex` held. Records the dialog, then either returns the channel with its answer, for
  // deliver() to send once unlocked, or parks the request in `pending` and returns nothing. A
  // scripted answer is removed from its queue as it is used.
  std::optional<std::pair<ReplyChannel, DialogAnswer>> take_dialog(const DialogRequested& r) {
    shown.push_back({r.window, r.thread, r.dialog});
    auto now = [&](DialogAnswer a) { return std::make_optional(std::make_pair(r.reply, a)); };
    // Clipboard writes and halts are recorded and answered without a script, so a program is not
    // held up by them.
    if (const auto* write = std::get_if<ClipboardWrite>(&r.dialog)) {
      clipboard.push_back(write->text);
      return now(Done{});
    }
    if (const auto* halt = std::get_if<HaltRequest>(&r.dialog)) {
      halted = halt->exit_code;
      return now(Done{});
    }
    if (std::holds_alternative<MessageBoxRequest>(r.dialog) && !message_answers.empty()) {
      Button b = message_answers.front();
      message_answers.pop_front();
      return now(b);
    }
    if (std::holds_alternative<StopBoxRequest>(r.dialog) && !stop_answers.empty()) {
      StopChoice c = stop_answers.front();
      stop_answers.pop_front();
      return now(c);
    }
    // A scripted true answers with the path from the request itself, and false answers with no
    // path, which means not written.
    if (const auto* pdf = std::get_if<PdfExportRequest>(&r.dialog); pdf && !pdf_answers.empty()) {
      const bool written = pdf_answers.front();
      pdf_answers.pop_front();
      return now(FileChoice{written ? std::make_optional(pdf->path) : std::nullopt});
    }
    if (std::holds_alternative<FileDialogRequest>(r.dialog) && !file_answers.empty()) {
      FileChoice c{file_answers.front()};
      file_answers.pop_front();
      return now(c);
    }
    if (const auto* menu = std::get_if<PopupMenuRequest>(&r.dialog);
        menu && !menu_answers.empty()) {
      std::optional<std::string> wanted = menu_answers.front();
      menu_answers.pop_front();
      // The default choice has item 0, which means dismissed.
      if (!wanted) {
        return now(MenuChoice{});
      }
      // The number sent back is the position among all items, disabled ones included: with A, a
      // disabled B and C, choosing C answers 3. Choosing B finds no enabled match and falls
      // through to the pending entry below.
      for (std::size_t i = 0; i < menu->items.size(); ++i) {
        if (menu->items[i].text == *wanted && menu->items[i].enabled) {
          return now(MenuChoice{static_cast<int>(i + 1)});
        }
      }
      // The scripted answer has been used up although it did not fit. The menu stays pending, and
      // the next wait on this thread fails with this reason instead of timing out.
      pending.push_back(
          {r.window, r.thread, r.dialog, r.reply,
           "the script chose " + quoted(*wanted) + ", which it does not offer enabled"});
      return std::nullopt;
    }
    // Nothing was scripted for this kind, so the thread stays blocked until the caller takes the
    // entry and answers it, or the driver goes away.
    pending.push_back({r.window, r.thread, r.dialog, r.reply});
    return std::nullopt;
  }

  void mirror(const WindowOpened& m) {
    // Creates the entry or overwrites all of an earlier one with the same id, so no old rows or
    // charts survive.
    MirroredWindow& w = windows[m.window];
    w = MirroredWindow{m.window, m.thread,   m.caller, true, m.description,
                       m.state,  m.controls, {},       {}};
    // One slot for each control, whatever its kind, so that id - 1 indexes descriptions, states,
    // rows and charts alike. Slots of controls that are not lists stay empty.
    w.rows.resize(m.controls.size());
    mirror_charts(w, m.charts);
    for (const ListContents& list : m.lists) {
      if (list.control >= 1 && list.control <= static_cast<ControlId>(w.rows.size())) {
        w.rows[list.control - 1] = list.rows;
      }
    }
  }
  // The message carries the whole state, so it is copied over with no merging by property.
  void mirror(const WindowChanged& m) { windows[m.window].state = m.state; }
  void mirror(const ControlChanged& m) {
    MirroredWindow& w = windows[m.window];
    // Ids run from 1 to the number of controls. An id outside that range is ignored; 0 would
    // otherwise index before the first element.
    if (m.control >= 1 && m.control <= static_cast<ControlId>(w.controls.size())) {
      w.controls[m.control - 1] = m.state;
    }
  }
  void mirror(const ListRowsReplaced& m) {
    MirroredWindow& w = windows[m.window];
    if (m.control >= 1 && m.control <= static_cast<ControlId>(w.controls.size())) {
      w.rows[m.control - 1] = m.rows;
      // The new selection comes with the rows and is taken over in the same step, so a reader
      // never sees new rows with the old selected row.
      w.controls[m.control - 1].selected_row = m.selected_row;
    }
  }
  void mirror(const ChartDataReplaced& m) {
    MirroredWindow& w = windows[m.window];
    if (m.control >= 1 && m.control <= static_cast<ControlId>(w.charts.size())) {
      w.charts[m.control - 1] = m.data;
    }
  }
  static void mirror_charts(MirroredWindow& w, const std::vector<ChartContents>& charts) {
    // Sized from `controls`, which therefore has to be filled in before this is called.
    w.charts.resize(w.controls.size());
    for (const ChartContents& chart : charts) {
      if (chart.control >= 1 && chart.control <= static_cast<ControlId>(w.charts.size())) {
        w.charts[chart.control - 1] = chart.data;
      }
    }
  }
  void mirror(const WindowClosed& m) { windows[m.window].open = false; }
  // deliver() hands dialogs to take_dialog() and never visits them; the overload exists because
  // std::visit needs one for every kind of message.
  void mirror(const DialogRequested&) {}
  void mirror(const HelpRequested& m) { help.push_back(m); }
};

// Windows already open are not announced to a new front end, so the driver has to exist before the
// procedures whose windows it should see are started.
HeadlessDriver::HeadlessDriver(std::chrono::milliseconds timeout)
    : screen_(std::make_shared<Screen>()), timeout_(timeout) {
  set_front_end(screen_);
}

HeadlessDriver::~HeadlessDriver() {
  // If another front end has been put in force since, it is left in place.
  if (front_end() == screen_) {
    set_front_end(nullptr);
  }
  // Whoever still waits for an answer wakes with the safe one.
  std::lock_guard lock(screen_->mutex);
  // Cleared here and not left to the Screen's destructor, because a holder of the pointer from
  // front_end() may keep the Screen alive longer.
  screen_->pending.clear();
}

void HeadlessDriver::set_timeout(std::chrono::milliseconds timeout) {
  timeout_ = timeout;
}
std::chrono::milliseconds HeadlessDriver::timeout() const {
  return timeout_;
}

ThreadNumber HeadlessDriver::start(Procedure procedure, std::size_t requested_stack_bytes) {
  // The qualifier is needed: the plain name would find this member and call it again.
  return rt::start(std::move(procedure), requested_stack_bytes);
}

// Waits for one of three ends: a pending dialog on the thread, which is a failure; the end of the
// thread, which counts as settled; or its latest window becoming idle. The thread's latest window
// is watched and not `acted_on`, because the input may have closed that window or opened another.
// `acted_on` serves only the timeout text.
DriveResult HeadlessDriver::settle(ThreadNumber thread, WindowId acted_on) {
  std::string failure;
  bool done = detail::wait_until(
      [&](detail::Core& c) {
        std::lock_guard lock(screen_->mutex);
        // Tested first, since a thread blocked at an unanswered dialog does not become idle by
        // itself and would use up the whole timeout.
        if (const Screen::Pending* p = screen_->pending_of(thread)) {
          failure = screen_->unexpected(*p);
          return true;
        }
        if (!detail::thread_running_locked(c, thread)) {
          return true;
        }
        WindowId top = detail::top_window_locked(c, thread);
        // A running thread may have no open window for a while, for instance between two windows;
        // that is not settled yet.
        return top != 0 && detail::activity_locked(c, top) == Activity::kIdle;
      },
      timeout_);
  if (!failure.empty()) {
    return DriveResult::failure(failure);
  }
  if (!done) {
    // Read before the screen's lock: waits take the runtime's lock first.
    const WindowId top = top_window(thread);
    // Read after the wait has given up, so the text tells the state at this moment, which may
    // differ from the last one tested.
    const Activity reached = activity(top);
    std::lock_guard lock(screen_->mutex);
    return DriveResult::failure(
        "timed out after " + std::to_string(timeout_.count()) + " ms waiting for thread " +
        std::to_string(thread) + " to settle after input to " + screen_->name_of(acted_on) +
        "; its latest window is " + (top == 0 ? std::string("none") : screen_->name_of(top)) +
        ", " + describe(reached));
  }
  return {};
}

// Like settle(), but it returns the window found, so a thread that has ended is a failure here:
// there is no window to give back. A window that is open but still busy, such as one running its
// opening code, is waited for.
Driven<WindowId> HeadlessDriver::wait_window(ThreadNumber thread) {
  std::string failure;
  WindowId found = 0;
  bool done = detail::wait_until(
      [&](detail::Core& c) {
        std::lock_guard lock(screen_->mutex);
        if (const Screen::Pending* p = screen_->pending_of(thread)) {
          failure = screen_->unexpected(*p);
          return true;
        }
        if (!detail::thread_running_locked(c, thread)) {
          failure = "thread " + std::to_string(thread) + " ended without an idle window";
          return true;
        }
        // Overwritten at each test, so it is meaningful only once the wait has succeeded.
        found = detail::top_window_locked(c, thread);
        return found != 0 && detail::activity_locked(c, found) == Activity::kIdle;
      },
      timeout_);
  if (!failure.empty()) {
    return DriveResult::failure(failure);
  }
  if (!done) {
    return DriveResult::failure("timed out after " + std::to_string(timeout_.count()) +
                                " ms waiting for an idle window on thread " +
                                std::to_string(thread));
  }
  return found;
}

// Waits for one given window, whichever window is the latest on its thread.
DriveResult HeadlessDriver::wait_idle(WindowId window) {
  std::string failure;
  Activity reached = Activity::kClosed;
  bool done = detail::wait_until(
      [&](detail::Core& c) {
        std::lock_guard lock(screen_->mutex);
        // Kept outside the condition so that the timeout text can tell the last activity seen.
        reached = detail::activity_locked(c, window);
        auto mirrored = screen_->windows.find(window);
        ThreadNumber thread = mirrored == screen_->windows.end() ? 0 : mirrored->second.thread;
        if (const Screen::Pending* p = screen_->pending_of(thread)) {
          failure = screen_->unexpected(*p);
          return true;
        }
        // Both states end the wait at once. A window not opened yet also counts as closed and
        // fails here, so a window still to come is awaited with wait_window().
        if (reached == Activity::kClosed || reached == Activity::kCalledAnother) {
          failure = screen_->name_of(window) + " is " + describe(reached) +
                    ", so it will not become idle";
          return true;
        }
        return reached == Activity::kIdle;
      },
      timeout_);
  if (!failure.empty()) {
    return DriveResult::failure(failure);
  }
  if (!done) {
    std::lock_guard lock(screen_->mutex);
    return DriveResult::failure("timed out after " + std::to_string(timeout_.count()) +
                                " ms waiting for " + screen_->name_of(window) +
                                " to be idle; it is " + describe(reached));
  }
  return {};
}

// A window that was never opened counts as closed, so the wait succeeds at once for it. The dialog
// test comes first: a dialog pending on the window's thread is reported as a failure even when the
// window itself has closed.
DriveResult HeadlessDriver::wait_closed(WindowId window) {
  std::string failure;
  bool done = detail::wait_until(
      [&](detail::Core& c) {
        std::lock_guard lock(screen_->mutex);
        auto mirrored = screen_->windows.find(window);
        ThreadNumber thread = mirrored == screen_->windows.end() ? 0 : mirrored->second.thread;
        if (const Screen::Pending* p = screen_->pending_of(thread)) {
          failure = screen_->unexpected(*p);
          return true;
        }
        return detail::activity_locked(c, window) == Activity::kClosed;
      },
      timeout_);
  if (!failure.empty()) {
    return DriveResult::failure(failure);
  }
  if (!done) {
    std::lock_guard lock(screen_->mutex);
    return DriveResult::failure("timed out after " + std::to_string(timeout_.count()) +
                                " ms waiting for " + screen_->name_of(window) + " to close");
  }
  return {};
}

// Does not look at pending dialogs as the waits above do, so a thread held by one shows up here as
// a timeout.
DriveResult HeadlessDriver::wait_thread_end(ThreadNumber thread) {
  if (!rt::wait_thread_end(thread, timeout_)) {
    return DriveResult::failure("timed out after " + std::to_string(timeout_.count()) +
                                " ms waiting for thread " + std::to_string(thread) + " to end");
  }
  return {};
}

// Receives for the calling thread, so it has to be called on the thread that the notification is
// sent to.
Driven<Notification> HeadlessDriver::wait_notification() {
  if (std::optional<Notification> n = receive_notification(timeout_)) {
    return *n;
  }
  return DriveResult::failure("no notification came to thread " + std::to_string(current_thread()) +
                              " within " + std::to_string(timeout_.count()) + " ms");
}

// Returns a copy, which can be read without the lock but stays as it was at this moment. Closed
// windows are returned too, with `open` false.
Driven<MirroredWindow> HeadlessDriver::window(WindowId window) const {
  std::lock_guard lock(screen_->mutex);
  auto found = screen_->windows.find(window);
  if (found == screen_->windows.end()) {
    return DriveResult::failure("window " + std::to_string(window) + " was never opened");
  }
  return found->second;
}

Driven<ControlState> HeadlessDriver::control(WindowId window, std::string_view use_name) const {
  std::lock_guard lock(screen_->mutex);
  std::string why;
  const auto [w, id] = screen_->find_control(window, use_name, why);
  if (w == nullptr) {
    return DriveResult::failure(why);
  }
  // The id is at least 1 here, because find_control() reports a missing control with a null
  // window.
  return w->controls[id - 1];
}

Driven<std::vector<ListRow>> HeadlessDriver::rows(WindowId window, std::string_view list) const {
  std::lock_guard lock(screen_->mutex);
  std::string why;
  const auto [w, id] = screen_->find_control(window, list, why);
  if (w == nullptr) {
    return DriveResult::failure(why);
  }
  // A control that is not a list has an empty slot, so asking for its rows gives no rows and not a
  // failure.
  return w->rows[id - 1];
}

Driven<ChartData> HeadlessDriver::chart(WindowId window, std::string_view chart) const {
  std::lock_guard lock(screen_->mutex);
  std::string why;
  const auto [w, id] = screen_->find_control(window, chart, why);
  if (w == nullptr) {
    return DriveResult::failure(why);
  }
  return w->charts[id - 1];
}

// The ids come in ascending order, as the map keeps them.
std::vector<WindowId> HeadlessDriver::open_windows() const {
  std::lock_guard lock(screen_->mutex);
  std::vector<WindowId> open;
  for (const auto& [id, w] : screen_->windows) {
    if (w.open) {
      open.push_back(id);
    }
  }
  return open;
}

// The common path of all user input. It checks in the mirror that a user could reach the window
// and the control, lets `make` turn the action into inputs, posts them in order and settles the
// window's thread. An empty result from `make` means that the control cannot take the action, and
// nothing is posted.
DriveResult HeadlessDriver::act(
    WindowId window, std::string_view control,
    const std::function<std::vector<Input>(const MirroredWindow&, ControlId)>& make) {
  std::vector<Input> inputs;
  ThreadNumber thread = 0;
  {
    std::lock_guard lock(screen_->mutex);
    auto found = screen_->windows.find(window);
    if (found == screen_->windows.end() || !found->second.open) {
      return DriveResult::failure(screen_->name_of(window) + " is not open");
    }
    const MirroredWindow& w = found->second;
    thread = w.thread;
    if (w.state.hidden) {
      return DriveResult::failure(screen_->name_of(window) + " is hidden: a user cannot reach it");
    }
    // post_input() silently drops input while a window has called another and still returns true,
    // so this test is what makes such an action fail visibly.
    if (w.state.disabled) {
      return DriveResult::failure(screen_->name_of(window) +
                                  " takes no input: it has opened another window");
    }
    // With no control named, `make` gets id 0 and the action is meant for the window itself, as in
    // resize() and close_window().
    ControlId id = 0;
    if (!control.empty()) {
      id = w.control(control);
      if (id == 0) {
        return DriveResult::failure(screen_->name_of(window) + " has no control " +
                                    quoted(control));
      }
      const ControlState& s = w.controls[id - 1];
      if (s.hidden || !s.enabled) {
        return DriveResult::failure("control " + quoted(control) + " of " +
                                    screen_->name_of(window) + " is " +
                                    (s.hidden ? "hidden" : "disabled"));
      }
    }
    // `make` runs with the screen's mutex held, so it may use only the window passed to it.
    // Calling a driver method that locks the mutex again would deadlock.
    inputs = make(w, id);
    if (inputs.empty()) {
      return DriveResult::failure("control " + quoted(control) + " of " + screen_->name_of(window) +
                                  " cannot take that input");
    }
  }
  // Posted after the screen's mutex is released, because post_input() takes the runtime's lock,
  // which comes first in the order.
  for (Input& input : inputs) {
    // The window's thread runs on meanwhile and may close the window after the check above. Inputs
    // posted before the failing one have already been queued.
    if (!post_input(window, std::move(input))) {
      return DriveResult::failure("window " + std::to_string(window) + " closed before the input");
    }
  }
  return settle(thread, window);
}

namespace {
// The edit is queued ahead of the event, so that the new value arrives before the event that
// reports it.
std::vector<Input> edit_then(ScreenEdit edit, Event event) {
  return {Input{std::move(edit)}, Input{std::move(event)}};
}
}  // namespace

DriveResult HeadlessDriver::type(WindowId window, std::string_view entry, std::string_view text) {
  return act(window, entry, [&](const MirroredWindow& w, ControlId id) -> std::vector<Input> {
    ControlKind kind = w.description.controls[id - 1].kind;
    // act() tests only hidden and enabled, so the kind of control and its read-only state are
    // tested here.
    if ((kind != ControlKind::kEntry && kind != ControlKind::kTextBox) ||
        w.controls[id - 1].read_only) {
      return {};
    }
    // Focus comes first, then the text, then the accepted event, in the order a user entering a
    // value would cause them.
    return {ScreenEdit{id, ScreenEdit::What::kFocus, {}, 0},
            ScreenEdit{id, ScreenEdit::What::kText, std::string(text), 0}, Event::accepted(id)};
  });
}

DriveResult HeadlessDriver::press(WindowId window, std::string_view button) {
  return act(window, button, [](const MirroredWindow& w, ControlId id) -> std::vector<Input> {
    if (w.description.controls[id - 1].kind != ControlKind::kButton) {
      return {};
    }
    return {Event::accepted(id)};
  });
}

// Sends the wanted state and not a toggle. The current state is not compared, so checking a box
// that is already checked still sends its accepted event.
DriveResult HeadlessDriver::check(WindowId window, std::string_view check_box, bool checked) {
  return act(window, check_box, [&](const MirroredWindow& w, ControlId id) -> std::vector<Input> {
    if (w.description.controls[id - 1].kind != ControlKind::kCheckBox) {
      return {};
    }
    return edit_then({id, ScreenEdit::What::kChecked, {}, checked ? 1 : 0}, Event::accepted(id));
  });
}

// Finds the item by its text in the control's description and sends its position counted from 1:
// with items Red and Green, Green is 2. The first match wins, and an unknown text makes the action
// fail. The choice is followed by both a new-selection and an accepted event.
DriveResult HeadlessDriver::choose_item(WindowId window, std::string_view drop_list,
                                        std::string_view item) {
  return act(window, drop_list, [&](const MirroredWindow& w, ControlId id) -> std::vector<Input> {
    const ControlDescription& about = w.description.controls[id - 1];
    if (about.kind != ControlKind::kDropList) {
      return {};
    }
    std::vector<DropItem> items = parse_drop_items(about.items);
    auto found =
        std::find_if(items.begin(), items.end(), [&](const DropItem& i) { return i.text == item; });
    if (found == items.end()) {
      return {};
    }
    int number = static_cast<int>(found - items.begin()) + 1;
    return {ScreenEdit{id, ScreenEdit::What::kChoice, {}, number}, Event::new_selection(id),
            Event::accepted(id)};
  });
}

// A tab is a control whose `parent` names its sheet, and the input goes to the sheet. The sheet is
// therefore looked up first, and then act() applies its hidden and enabled tests to the sheet.
DriveResult HeadlessDriver::choose_tab(WindowId window, std::string_view tab) {
  std::string sheet_name;
  {
    // window() hands over a copy and lets go of the mutex, which act() has to take again below.
    Driven<MirroredWindow> w = this->window(window);
    if (!w) {
      return DriveResult::failure(w.error());
    }
    ControlId id = w->control(tab);
    if (id == 0 || w->description.controls[id - 1].kind != ControlKind::kTab) {
      return DriveResult::failure("window " + std::to_string(window) + " has no tab " +
                                  quoted(tab));
    }
    sheet_name = w->description.controls[id - 1].parent;
  }
  return act(window, sheet_name, [&](const MirroredWindow& w, ControlId sheet) {
    // Counts only the tabs of the same sheet, in description order. If the controls are tab A of
    // sheet S, tab X of sheet T and tab B of sheet S, then B is number 2.
    int number = 0;
    for (const ControlDescription& c : w.description.controls) {
      if (c.kind == ControlKind::kTab && c.parent == sheet_name) {
        ++number;
        if (c.use_name == tab) {
          break;
        }
      }
    }
    return edit_then({sheet, ScreenEdit::What::kSelectedTab, {}, number},
                     Event::new_selection(sheet));
  });
}

// Gives the reason why a user cannot reach the row, or an empty text if there is none. A missing
// window or control, a control that is not a list and row 0 also give an empty text: act() and the
// callers' own tests deal with those.
std::string HeadlessDriver::unreachable_row(WindowId window, std::string_view list, int row) const {
  std::lock_guard lock(screen_->mutex);
  std::string why;
  const auto [w, id] = screen_->find_control(window, list, why);
  if (w == nullptr || w->description.controls[id - 1].kind != ControlKind::kList || row == 0) {
    return {};
  }
  const std::vector<ListRow>& rows = w->rows[id - 1];
  if (row < 0 || row > static_cast<int>(rows.size())) {
    return "list " + quoted(list) + " of " + screen_->name_of(window) + " has " +
           std::to_string(rows.size()) + " rows, not row " + std::to_string(row);
  }
  if (!row_reachable(rows, row)) {
    return "row " + std::to_string(row) + " of list " + quoted(list) + " of " +
           screen_->name_of(window) + " lies in a collapsed branch: a user cannot reach it";
  }
  return {};
}

// Looks at the row first, to fail with an exact reason instead of the general one from act(). The
// lock is released between the two calls and the rows may change in that gap, so the `make`
// functions test the row again.
DriveResult HeadlessDriver::act_on_row(
    WindowId window, std::string_view list, int row,
    const std::function<std::vector<Input>(const MirroredWindow&, ControlId)>& make) {
  if (std::string why = unreachable_row(window, list, row); !why.empty()) {
    return DriveResult::failure(why);
  }
  return act(window, list, make);
}

namespace {
// Row 0 fails here as well, because row_reachable() counts from 1.
bool is_list_row(const MirroredWindow& w, ControlId id, int row) {
  return w.description.controls[id - 1].kind == ControlKind::kList &&
         row_reachable(w.rows[id - 1], row);
}
}  // namespace

// Moves the selection and reports it as a new selection; open_row() makes the same edit but
// reports it as accepted.
DriveResult HeadlessDriver::choose_row(WindowId window, std::string_view list, int row) {
  return act_on_row(
      window, list, row, [&](const MirroredWindow& w, ControlId id) -> std::vector<Input> {
        if (!is_list_row(w, id, row)) {
          return {};
        }
        return edit_then({id, ScreenEdit::What::kSelectedRow, {}, row}, Event::new_selection(id));
      });
}

// Sends no new-selection event, even if the row was not selected before.
DriveResult HeadlessDriver::open_row(WindowId window, std::string_view list, int row) {
  return act_on_row(
      window, list, row, [&](const MirroredWindow& w, ControlId id) -> std::vector<Input> {
        if (!is_list_row(w, id, row)) {
          return {};
        }
        return edit_then({id, ScreenEdit::What::kSelectedRow, {}, row}, Event::accepted(id));
      });
}

// Takes a control of any kind, as long as it is visible and enabled.
DriveResult HeadlessDriver::focus(WindowId window, std::string_view control) {
  return act(window, control, [](const MirroredWindow&, ControlId id) {
    return edit_then({id, ScreenEdit::What::kFocus, {}, 0}, Event::selected(id));
  });
}

// An empty control name sends the key with id 0, to the window as a whole. Row and column are
// passed on untested.
DriveResult HeadlessDriver::press_key(WindowId window, KeyCode key, std::string_view control,
                                      int row, int column) {
  return act(window, control, [&](const MirroredWindow&, ControlId id) {
    return std::vector<Input>{Event::alert_key(key, id, row, column)};
  });
}

DriveResult HeadlessDriver::click_header(WindowId window, std::string_view list, int column) {
  return act(window, list, [&](const MirroredWindow& w, ControlId id) -> std::vector<Input> {
    if (w.description.controls[id - 1].kind != ControlKind::kList || column < 1) {
      return {};
    }
    return {Event::header_pressed(id, column)};
  });
}

// Row 0 stands for no row: the context-menu event goes out with the selection left alone. For any
// other row, the row is selected first and then the event follows.
DriveResult HeadlessDriver::right_click(WindowId window, std::string_view list, int row) {
  return act_on_row(window, list, row,
                    [&](const MirroredWindow& w, ControlId id) -> std::vector<Input> {
                      if (row != 0 && !is_list_row(w, id, row)) {
                        return {};
                      }
                      if (row == 0) {
                        // is_list_row() refuses row 0, so the kind of control needs its own test
                        // in this case.
                        if (w.description.controls[id - 1].kind != ControlKind::kList) {
                          return {};
                        }
                        return {Event::context_menu(id, 0)};
                      }
                      return edit_then({id, ScreenEdit::What::kSelectedRow, {}, row},
                                       Event::context_menu(id, row));
                    });
}

// Only reports the scroll to the program. Rows that the program loads in response reach the mirror
// later, as delivered messages.
DriveResult HeadlessDriver::scroll(WindowId window, std::string_view list, ScrollKind scroll) {
  return act(window, list, [&](const MirroredWindow& w, ControlId id) -> std::vector<Input> {
    if (w.description.controls[id - 1].kind != ControlKind::kList) {
      return {};
    }
    return {Event::scrolled(id, scroll)};
  });
}

// Sends the event without selecting the row or testing whether it is collapsed. The mirrored
// levels change only when the window delivers its rows again.
DriveResult HeadlessDriver::expand(WindowId window, std::string_view list, int row) {
  return act_on_row(window, list, row,
                    [&](const MirroredWindow& w, ControlId id) -> std::vector<Input> {
                      if (!is_list_row(w, id, row)) {
                        return {};
                      }
                      return {Event::expanded(id, row)};
                    });
}

// The row itself has to be reachable, so a branch inside a collapsed one cannot be contracted
// until the outer branch is open.
DriveResult HeadlessDriver::contract(WindowId window, std::string_view list, int row) {
  return act_on_row(window, list, row,
                    [&](const MirroredWindow& w, ControlId id) -> std::vector<Input> {
                      if (!is_list_row(w, id, row)) {
                        return {};
                      }
                      return {Event::contracted(id, row)};
                    });
}

// The mirror is not changed here; any new window state arrives through deliver().
DriveResult HeadlessDriver::resize(WindowId window, int width, int height) {
  return act(window, {}, [&](const MirroredWindow&, ControlId) {
    return std::vector<Input>{Event::sized(width, height)};
  });
}

// Success means that the thread has settled, not that the window has closed: the program may still
// have it open. wait_closed() tells the difference.
DriveResult HeadlessDriver::close_window(WindowId window) {
  return act(window, {}, [](const MirroredWindow&, ControlId) {
    return std::vector<Input>{Event::close_window()};
  });
}

// The answer has to be queued before the box appears. A box that is already pending does not look
// at the queue again and is answered with answer_message(). The same holds for the stop, file and
// menu queues with their own answer methods.
void HeadlessDriver::answer_next_message(Button button) {
  std::lock_guard lock(screen_->mutex);
  screen_->message_answers.push_back(button);
}

void HeadlessDriver::answer_next_stop(StopChoice choice) {
  std::lock_guard lock(screen_->mutex);
  screen_->stop_answers.push_back(choice);
}

// Nothing means that the dialog is cancelled.
void HeadlessDriver::answer_next_file(std::optional<std::string> path) {
  std::lock_guard lock(screen_->mutex);
  screen_->file_answers.push_back(std::move(path));
}

// The item is matched by its exact text when the menu appears, and has to be enabled then.
void HeadlessDriver::answer_next_menu(std::optional<std::string> item) {
  std::lock_guard lock(screen_->mutex);
  screen_->menu_answers.push_back(std::move(item));
}

void HeadlessDriver::answer_next_pdf(bool written) {
  std::lock_guard lock(screen_->mutex);
  screen_->pdf_answers.push_back(written);
}

// The sum over all five queues; 0 means that every scripted answer has been taken. A menu answer
// that did not fit its menu counts as taken.
std::size_t HeadlessDriver::unused_answers() const {
  std::lock_guard lock(screen_->mutex);
  return screen_->message_answers.size() + screen_->stop_answers.size() +
         screen_->file_answers.size() + screen_->menu_answers.size() + screen_->pdf_answers.size();
}

namespace {

// The first dialog of that kind waiting without an answer, waiting for one up
// to `timeout`; `what` names the kind in the failure.
template <typename Request>
Driven<Request> wait_pending(HeadlessDriver::Screen& screen, std::chrono::milliseconds timeout,
                             const char* what) {
  std::optional<Request> found;
  // The result of the wait is not needed, because `found` is set exactly when the condition came
  // true. Dialogs of all threads are looked at, oldest first.
  detail::wait_until(
      [&](detail::Core&) {
        std::lock_guard lock(screen.mutex);
        for (const auto& p : screen.pending) {
          if (const auto* r = std::get_if<Request>(&p.dialog)) {
            // Copied, because another caller may take the entry as soon as the lock is released.
            // The dialog itself stays pending.
            found = *r;
            return true;
          }
        }
        return false;
      },
      timeout);
  if (!found) {
    return DriveResult::failure(std::string("no ") + what + " came within " +
                                std::to_string(timeout.count()) + " ms");
  }
  return *found;
}

// Takes the first dialog of that kind waiting without an answer, to answer it.
template <typename Request>
std::optional<HeadlessDriver::Screen::Pending> take_pending(HeadlessDriver::Screen& screen) {
  std::lock_guard lock(screen.mutex);
  for (auto it = screen.pending.begin(); it != screen.pending.end(); ++it) {
    if (std::holds_alternative<Request>(it->dialog)) {
      // Moved out before the erase, so that the reply channel lives on in the result. Erasing the
      // last copy unanswered would wake the waiting thread with the safe answer.
      HeadlessDriver::Screen::Pending p = std::move(*it);
      screen.pending.erase(it);
      return p;
    }
  }
  return std::nullopt;
}

}  // namespace

// Only looks: the box stays pending and its thread blocked until answer_message() is called. The
// three waits below work the same way.
Driven<MessageBoxRequest> HeadlessDriver::wait_message_box() {
  return wait_pending<MessageBoxRequest>(*screen_, timeout_, "message box");
}

Driven<FileDialogRequest> HeadlessDriver::wait_file_dialog() {
  return wait_pending<FileDialogRequest>(*screen_, timeout_, "file dialog");
}

Driven<PopupMenuRequest> HeadlessDriver::wait_popup_menu() {
  return wait_pending<PopupMenuRequest>(*screen_, timeout_, "popup menu");
}

Driven<StopBoxRequest> HeadlessDriver::wait_stop_box() {
  return wait_pending<StopBoxRequest>(*screen_, timeout_, "stop box");
}

// The entry is taken out of `pending` before settle() runs, which would otherwise find this same
// dialog and report it as unexpected. A further dialog raised as a result of the answer is still
// reported.
DriveResult HeadlessDriver::answer_stop(StopChoice choice) {
  std::optional<Screen::Pending> p = take_pending<StopBoxRequest>(*screen_);
  if (!p) {
    return DriveResult::failure("no stop box is waiting for an answer");
  }
  p->reply.answer(choice);
  return settle(p->thread, p->window);
}

// Leaves the reply channels out of the copies, so keeping the result does not keep a thread
// waiting.
std::vector<ShownDialog> HeadlessDriver::waiting() const {
  std::lock_guard lock(screen_->mutex);
  std::vector<ShownDialog> found;
  for (const Screen::Pending& p : screen_->pending) {
    found.push_back({p.window, p.thread, p.dialog});
  }
  return found;
}

DriveResult HeadlessDriver::answer_message(Button button) {
  std::optional<Screen::Pending> p = take_pending<MessageBoxRequest>(*screen_);
  if (!p) {
    return DriveResult::failure("no message box is waiting for an answer");
  }
  p->reply.answer(button);
  return settle(p->thread, p->window);
}

// Nothing answers with an empty path, which cancels the dialog.
DriveResult HeadlessDriver::answer_file(std::optional<std::string> path) {
  std::optional<Screen::Pending> p = take_pending<FileDialogRequest>(*screen_);
  if (!p) {
    return DriveResult::failure("no file dialog is waiting for an answer");
  }
  p->reply.answer(FileChoice{std::move(path)});
  return settle(p->thread, p->window);
}

DriveResult HeadlessDriver::answer_menu(std::optional<std::string> item) {
  std::optional<Screen::Pending> p = take_pending<PopupMenuRequest>(*screen_);
  if (!p) {
    return DriveResult::failure("no popup menu is waiting for an answer");
  }
  // Starts with item 0, so without an item to choose the menu is dismissed.
  MenuChoice choice;
  if (item) {
    const auto& items = std::get<PopupMenuRequest>(p->dialog).items;
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const MenuItem& i) { return i.text == *item && i.enabled; });
    if (found == items.end()) {
      // The entry has already been taken out of `pending`, so the menu is dismissed here and its
      // thread can go on. The failure is returned without waiting for the thread to settle.
      p->reply.answer(choice);
      return DriveResult::failure("the popup menu " + describe(p->dialog) +
                                  " has no enabled item " + quoted(*item) + "; it was dismissed");
    }
    // The position counts disabled items too, as for scripted answers: the third item is 3 even if
    // the second is disabled.
    choice.item = static_cast<int>(found - items.begin()) + 1;
  }
  p->reply.answer(choice);
  return settle(p->thread, p->window);
}

// In the order of delivery, across all threads and kinds; waiting() gives only those still without
// an answer.
std::vector<ShownDialog> HeadlessDriver::dialogs() const {
  std::lock_guard lock(screen_->mutex);
  return screen_->shown;
}

namespace {
// The dialogs of one kind shown so far, in order.
template <typename Request>
std::vector<Request> shown_of(const HeadlessDriver::Screen& screen) {
  // The requests are copied under the lock, so the result does not change when further dialogs
  // come.
  std::lock_guard lock(screen.mutex);
  std::vector<Request> found;
  for (const ShownDialog& d : screen.shown) {
    if (const auto* request = std::get_if<Request>(&d.dialog)) {
      found.push_back(*request);
    }
  }
  return found;
}
}  // namespace

std::vector<MessageBoxRequest> HeadlessDriver::messages() const {
  return shown_of<MessageBoxRequest>(*screen_);
}

std::vector<PopupMenuRequest> HeadlessDriver::menus() const {
  return shown_of<PopupMenuRequest>(*screen_);
}

// Lists what was asked for, including exports that were answered as not written.
std::vector<PdfExportRequest> HeadlessDriver::pdf_exports() const {
  return shown_of<PdfExportRequest>(*screen_);
}

// Every text written so far, oldest first, and not just the latest one.
std::vector<std::string> HeadlessDriver::clipboard() const {
  std::lock_guard lock(screen_->mutex);
  return screen_->clipboard;
}

std::vector<HelpRequested> HeadlessDriver::help_requests() const {
  std::lock_guard lock(screen_->mutex);
  return screen_->help;
}

// Nothing as long as no halt was requested, which keeps that case apart from a halt with exit code
// 0.
std::optional<int> HeadlessDriver::halted() const {
  std::lock_guard lock(screen_->mutex);
  return screen_->halted;
}

}  // namespace rt
