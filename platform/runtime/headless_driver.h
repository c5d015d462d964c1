#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/event.h"
#include "platform/runtime/front_end.h"
#include "platform/runtime/threads.h"
#include "platform/runtime/window_description.h"
#include "platform/runtime/window_id.h"
#include "platform/runtime/window_state.h"

namespace rt {

// The outcome of one driver step: done, or why not, naming the window and what
// was awaited.
class [[nodiscard]] DriveResult {
 public:
  DriveResult() = default;
  static DriveResult failure(std::string error) {
    DriveResult result;
    result.error_ = std::move(error);
    return result;
  }
  bool ok() const { return error_.empty(); }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
};

// A value the driver read or waited for, or why there is none.
template <typename T>
class [[nodiscard]] Driven {
 public:
  Driven(T value) : value_(std::move(value)) {}             // NOLINT: a value converts to a result
  Driven(DriveResult failure) : error_(failure.error()) {}  // NOLINT
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& value() const { return *value_; }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

// A window as the driver sees it: built only from the front-end messages.
struct MirroredWindow {
  WindowId id = 0;
  ThreadNumber thread = 0;
  WindowId caller = 0;
  bool open = false;
  WindowDescription description;
  WindowState state;
  std::vector<ControlState> controls;      // controls[i] is control i + 1
  std::vector<std::vector<ListRow>> rows;  // rows[i] of control i + 1
  std::vector<ChartData> charts;           // charts[i] of control i + 1

  // The control with that use-name; 0 when none.
  ControlId control(std::string_view use_name) const;
};

// False for a row a user cannot reach: outside the list's rows, or inside a
// collapsed branch of a tree (below a row with a negative level).
bool row_reachable(const std::vector<ListRow>& rows, int row);

// A dialog some window asked for, in the order asked.
struct ShownDialog {
  WindowId window = 0;
  ThreadNumber thread = 0;
  Dialog dialog;
};

// The front end without a screen, for tests and scripted sessions. While it
// exists it is the front end in force; it mirrors every window, types, presses
// and chooses as a user would, and answers dialogs from a script. Like a user,
// it reaches no hidden window and no row inside a collapsed tree branch. Every wait
// has the driver's timeout; each action waits until the window's thread has
// settled: its latest window idle in accept(), or the thread ended. A dialog
// the script has no answer for ends the wait with a failure that shows it.
//
// Use it from one thread (the test's); the windows run on their own threads.
class HeadlessDriver {
 public:
  explicit HeadlessDriver(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  ~HeadlessDriver();  // stops being the front end
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  void set_timeout(std::chrono::milliseconds timeout);
  std::chrono::milliseconds timeout() const;

  // Starts a procedure on a thread of its own, as the tree does.
  ThreadNumber start(Procedure procedure, std::size_t requested_stack_bytes = 25000);

  // --- waiting ---
  // The thread's latest window, once it is idle.
  Driven<WindowId> wait_window(ThreadNumber thread);
  DriveResult wait_idle(WindowId window);
  DriveResult wait_closed(WindowId window);
  DriveResult wait_thread_end(ThreadNumber thread);
  // The next notification to the calling thread (thread 1 in a test).
  Driven<Notification> wait_notification();

  // --- reading ---
  Driven<MirroredWindow> window(WindowId window) const;
  Driven<ControlState> control(WindowId window, std::string_view use_name) const;
  Driven<std::vector<ListRow>> rows(WindowId window, std::string_view list) const;
  Driven<ChartData> chart(WindowId window, std::string_view chart) const;
  // Windows open now, the oldest first.
  std::vector<WindowId> open_windows() const;

  // --- acting ---
  // Types `text` into an entry or text box (replacing what it held) and leaves it.
  DriveResult type(WindowId window, std::string_view entry, std::string_view text);
  DriveResult press(WindowId window, std::string_view button);
  DriveResult check(WindowId window, std::string_view check_box, bool checked);
  // Chooses the drop-list item whose shown text is `item`.
  DriveResult choose_item(WindowId window, std::string_view drop_list, std::string_view item);
  // Shows a tab (by its own use-name).
  DriveResult choose_tab(WindowId window, std::string_view tab);
  // Highlights a list row (from 1).
  DriveResult choose_row(WindowId window, std::string_view list, int row);
  // Double-clicks a list row (from 1).
  DriveResult open_row(WindowId window, std::string_view list, int row);
  // Moves the focus to a control.
  DriveResult focus(WindowId window, std::string_view control);
  // Presses a key, optionally over a control (a mouse key over a list at a row
  // and column, row 0 being the header line).
  DriveResult press_key(WindowId window, KeyCode key, std::string_view control = {}, int row = 0,
                        int column = 0);
  DriveResult click_header(WindowId window, std::string_view list, int column);
  // Right-clicks a list at a row (from 1; it is highlighted first), or below
  // its rows (0), asking for its context menu.
  DriveResult right_click(WindowId window, std::string_view list, int row);
  DriveResult scroll(WindowId window, std::string_view list, ScrollKind scroll);
  DriveResult expand(WindowId window, std::string_view list, int row);
  DriveResult contract(WindowId window, std::string_view list, int row);
  DriveResult resize(WindowId window, int width, int height);
  // Asks the window to close, as its close box does.
  DriveResult close_window(WindowId window);

  // --- dialogs ---
  // Scripted answers, taken in order by the dialogs of their kind.
  void answer_next_message(Button button);
  void answer_next_stop(StopChoice choice);
  void answer_next_file(std::optional<std::string> path);
  // A popup menu's item, by its text as the menu shows it ("&Cambiar");
  // nothing dismisses the menu. A menu without that item enabled fails the
  // wait that meets it, showing what it offered.
  void answer_next_menu(std::optional<std::string> item);
  // A PDF export: as written (or not) by a front end that draws; the driver
  // writes no file, it keeps the request (pdf_exports()).
  void answer_next_pdf(bool written);
  // Scripted answers no dialog has taken yet.
  std::size_t unused_answers() const;
  // A message box (file dialog, popup menu) waiting without a scripted answer, and its
  // answer given by hand.
  Driven<MessageBoxRequest> wait_message_box();
  DriveResult answer_message(Button button);
  Driven<FileDialogRequest> wait_file_dialog();
  DriveResult answer_file(std::optional<std::string> path);
  Driven<PopupMenuRequest> wait_popup_menu();
  DriveResult answer_menu(std::optional<std::string> item);
  Driven<StopBoxRequest> wait_stop_box();
  DriveResult answer_stop(StopChoice choice);
  // The dialogs waiting for an answer now, the oldest first.
  std::vector<ShownDialog> waiting() const;
  // Every dialog asked for so far, answered or not.
  std::vector<ShownDialog> dialogs() const;
  std::vector<MessageBoxRequest> messages() const;
  std::vector<PopupMenuRequest> menus() const;
  std::vector<PdfExportRequest> pdf_exports() const;
  std::vector<std::string> clipboard() const;
  // Every help page asked for so far, in the order asked.
  std::vector<HelpRequested> help_requests() const;
  // The exit code of the last halt asked for; nothing when none was.
  std::optional<int> halted() const;

  class Screen;

 private:
  DriveResult settle(ThreadNumber thread, WindowId acted_on);
  // Sends the inputs `make` builds for the named control (none: the window
  // itself), once the window and the control can take them, then settles.
  DriveResult act(WindowId window, std::string_view control,
                  const std::function<std::vector<Input>(const MirroredWindow&, ControlId)>& make);
  // Why a user cannot reach that row of the list now; empty when they can.
  std::string unreachable_row(WindowId window, std::string_view list, int row) const;
  // act() on a row, once unreachable_row() has nothing against it.
  DriveResult act_on_row(
      WindowId window, std::string_view list, int row,
      const std::function<std::vector<Input>(const MirroredWindow&, ControlId)>& make);

  std::shared_ptr<Screen> screen_;
  std::chrono::milliseconds timeout_;
};

}  // namespace rt
