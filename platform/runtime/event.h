#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/runtime/thread_number.h"
#include "platform/runtime/window_state.h"

namespace rt {

enum class EventKind {
  kAccepted,       // a button pressed, an entry left after typing, a list row double-clicked
  kNewSelection,   // a list row, drop-list item or tab chosen
  kSelected,       // a control got the focus
  kAlertKey,       // a key registered with Window::alert was pressed (key, row, column)
  kHeaderPressed,  // a list's column header clicked (column)
  kScroll,         // a page-loaded list was moved past its rows (scroll)
  kExpanded,       // a tree node opened (row)
  kContracted,     // a tree node closed (row)
  kSized,          // the window got a new size (width, height)
  kOpenWindow,     // the window has just opened: the first event accept() gives
  kCloseWindow,    // the user or the program asks the window to close
  kCloseDown,      // the application is ending: close at once
  kNotify,         // a notification from a thread (code, parameter, from_thread)
  kUser,           // an event posted by number (number), for example 99999
  kContextMenu,    // a list right-clicked (row from 1; 0: below its rows)
  kDataChanged,    // rows a list shows were written elsewhere (control: the list)
};

enum class ScrollKind { kUp, kDown, kPageUp, kPageDown, kTop, kBottom };

// One event as accept() returns it. Fields that do not belong to the kind stay 0.
struct Event {
  EventKind kind = EventKind::kAccepted;
  ControlId control = 0;  // 0: a window event
  KeyCode key = 0;
  int row = 0;     // list row from 1 (0: the header line)
  int column = 0;  // list column from 1
  ScrollKind scroll = ScrollKind::kDown;
  int code = 0;
  std::int64_t parameter = 0;
  ThreadNumber from_thread = 0;
  int number = 0;
  int width = 0;
  int height = 0;

  static Event accepted(ControlId control) {
    return {.kind = EventKind::kAccepted, .control = control};
  }
  static Event new_selection(ControlId control) {
    return {.kind = EventKind::kNewSelection, .control = control};
  }
  static Event selected(ControlId control) {
    return {.kind = EventKind::kSelected, .control = control};
  }
  static Event alert_key(KeyCode key, ControlId control = 0, int row = 0, int column = 0) {
    return {
        .kind = EventKind::kAlertKey, .control = control, .key = key, .row = row, .column = column};
  }
  static Event header_pressed(ControlId list, int column) {
    return {.kind = EventKind::kHeaderPressed, .control = list, .column = column};
  }
  static Event scrolled(ControlId list, ScrollKind scroll) {
    return {.kind = EventKind::kScroll, .control = list, .scroll = scroll};
  }
  static Event expanded(ControlId list, int row) {
    return {.kind = EventKind::kExpanded, .control = list, .row = row};
  }
  static Event contracted(ControlId list, int row) {
    return {.kind = EventKind::kContracted, .control = list, .row = row};
  }
  static Event sized(int width, int height) {
    return {.kind = EventKind::kSized, .width = width, .height = height};
  }
  static Event close_window() { return {.kind = EventKind::kCloseWindow}; }
  static Event close_down() { return {.kind = EventKind::kCloseDown}; }
  static Event notified(int code, std::int64_t parameter, ThreadNumber from) {
    return {.kind = EventKind::kNotify, .code = code, .parameter = parameter, .from_thread = from};
  }
  static Event user(int number) { return {.kind = EventKind::kUser, .number = number}; }
  static Event context_menu(ControlId list, int row) {
    return {.kind = EventKind::kContextMenu, .control = list, .row = row};
  }
  static Event data_changed(ControlId list) {
    return {.kind = EventKind::kDataChanged, .control = list};
  }

  friend bool operator==(const Event&, const Event&) = default;
};

// What the user changed on screen before raising an event. A front end sends
// it to keep the window's state equal to what the user sees; it raises no
// event by itself.
struct ScreenEdit {
  enum class What {
    kText,         // an entry or text box now holds `text`
    kChecked,      // a check box is now checked (number 1) or not (0)
    kChoice,       // a drop list now shows item `number` (from 1)
    kSelectedTab,  // a sheet now shows tab `number` (from 1)
    kSelectedRow,  // a list now has row `number` selected (from 1; 0 none)
    kFocus,        // the focus is now on `control`
  };
  ControlId control = 0;
  What what = What::kText;
  std::string text;
  int number = 0;
  friend bool operator==(const ScreenEdit&, const ScreenEdit&) = default;
};

// Input from a front end (the user): screen edits and events, applied in the
// order sent. While a window has called another one on its thread, all of it is
// dropped except a close-down. Events posted by the program or by other threads
// (Window::post, rt::post, notifications) are never dropped.
using Input = std::variant<Event, ScreenEdit>;

}  // namespace rt
