#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/event.h"
#include "platform/runtime/thread_number.h"
#include "platform/runtime/window_description.h"
#include "platform/runtime/window_id.h"
#include "platform/runtime/window_state.h"

namespace rt {

// Messages from windows to the front end: plain values, never pointers into a
// window, so a front end may live on another thread or in another process.

struct ListContents {
  ControlId control = 0;
  std::vector<ListRow> rows;
  friend bool operator==(const ListContents&, const ListContents&) = default;
};

struct ChartContents {
  ControlId control = 0;
  ChartData data;
  friend bool operator==(const ChartContents&, const ChartContents&) = default;
};

struct WindowOpened {
  WindowId window = 0;
  ThreadNumber thread = 0;
  WindowId caller = 0;  // the window on the same thread that opened this one; 0: none
  WindowDescription description;
  WindowState state;
  std::vector<ControlState> controls;  // controls[i] is control i + 1
  std::vector<ListContents> lists;     // the rows of every list control
  std::vector<ChartContents> charts;   // the data of every chart control
};

struct WindowChanged {
  WindowId window = 0;
  WindowProperty property = WindowProperty::kCaption;
  WindowState state;  // the whole state after the change
};

struct ControlChanged {
  WindowId window = 0;
  ControlId control = 0;
  ControlProperty property = ControlProperty::kText;
  ControlState state;  // the control's whole state after the change
};

struct ListRowsReplaced {
  WindowId window = 0;
  ControlId control = 0;
  std::vector<ListRow> rows;
  int selected_row = 0;
};

struct ChartDataReplaced {
  WindowId window = 0;
  ControlId control = 0;
  ChartData data;
};

struct WindowClosed {
  WindowId window = 0;
};

using Dialog = std::variant<MessageBoxRequest, StopBoxRequest, ClipboardWrite, FileDialogRequest,
                            HaltRequest, PopupMenuRequest, PdfExportRequest>;

// An answer to a dialog: a Button for a message box, a StopChoice for a stop
// box, a FileChoice for a file dialog, a MenuChoice for a popup menu, Done for
// a clipboard write or a halt, a FileChoice with the path written for a PDF
// export (nothing: not written).
struct Done {
  friend bool operator==(Done, Done) = default;
};
struct FileChoice {
  std::optional<std::string> path;  // nothing: cancelled
  friend bool operator==(const FileChoice&, const FileChoice&) = default;
};
struct MenuChoice {
  int item = 0;  // from 1; 0: dismissed
  friend bool operator==(MenuChoice, MenuChoice) = default;
};
using DialogAnswer = std::variant<Done, Button, StopChoice, FileChoice, MenuChoice>;

// The way back to the procedure thread waiting for a dialog. Copies share one
// channel; the first answer counts. When the last copy goes away unanswered,
// the waiter wakes with the request's safe answer, so a dropped request never
// hangs a thread.
class ReplyChannel {
 public:
  class State;
  explicit ReplyChannel(std::shared_ptr<State> state);
  ReplyChannel() = default;
  // False when the channel was already answered (or is empty).
  bool answer(DialogAnswer answer) const;
  bool answered() const;

 private:
  std::shared_ptr<State> state_;
};

struct DialogRequested {
  WindowId window = 0;  // the window the thread was accepting events for; 0: none
  ThreadNumber thread = 0;
  Dialog dialog;
  ReplyChannel reply;
};

// A window's help page to show (rt::show_help): the page's file name and its
// full path. Nothing waits for it to be shown.
struct HelpRequested {
  WindowId window = 0;
  ThreadNumber thread = 0;
  std::string page;  // "incidentes_y_o_accidentes.html"
  std::string path;
  friend bool operator==(const HelpRequested&, const HelpRequested&) = default;
};

using FrontEndMessage =
    std::variant<WindowOpened, WindowChanged, ControlChanged, ListRowsReplaced, WindowClosed,
                 DialogRequested, HelpRequested, ChartDataReplaced>;

// The screen: one per process. deliver() is called on the procedure thread
// that owns the window, in the order things happen on that thread; different
// threads call it at the same time, so it must be thread-safe. It must not
// call into window logic; it answers dialogs through their channel (at once or
// later, from any thread) and sends input with post_input().
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual void deliver(FrontEndMessage message) = 0;
};

// Puts a front end in force for the whole process (nullptr: none). Windows
// already open are not announced again.
void set_front_end(std::shared_ptr<FrontEnd> front_end);
std::shared_ptr<FrontEnd> front_end();

// User input to a window, from any thread. False when the window is not open.
// Dropped (still true) while the window has called another window.
bool post_input(WindowId window, Input input);

// A program event to a window, from any thread (for example a user event
// 99999 from the host). Never dropped. False when the window is not open.
bool post(WindowId window, Event event);

// The window a thread is accepting events for (its latest open window); 0:
// none.
WindowId top_window(ThreadNumber thread);

enum class Activity {
  kClosed,          // not open (or never was)
  kBusy,            // its thread is running program code
  kIdle,            // blocked in accept() with nothing queued
  kCalledAnother,   // its thread is inside a window it opened
  kAwaitingDialog,  // its thread waits for a dialog's answer
};
Activity activity(WindowId window);

// Waits until `window`'s activity is one of `wanted` (bits of 1 << Activity);
// returns the activity reached, or nothing when the timeout passed first.
std::optional<Activity> wait_activity(WindowId window, unsigned wanted,
                                      std::chrono::milliseconds timeout);
inline constexpr unsigned activity_bit(Activity a) {
  return 1u << static_cast<unsigned>(a);
}

}  // namespace rt
