#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/binding.h"
#include "platform/runtime/event.h"
#include "platform/runtime/list_format.h"
#include "platform/runtime/window_description.h"
#include "platform/runtime/window_id.h"
#include "platform/runtime/window_state.h"

namespace rt {

// A window of a procedure thread: its description, the state of its controls
// and its event queue. Everything but post() is called on the thread that
// created the window. The front end in force hears of every change once the
// window is open.
//
// Windows opened one after another on a thread nest: the latest open one takes
// the events; the one below it takes no user input (and shows disabled) until
// the latest closes.
class Window {
 public:
  explicit Window(WindowDescription description);
  ~Window();  // closes the window when still open
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowId id() const;
  const WindowDescription& description() const;
  // The control with that use-name; 0 when the window has none.
  ControlId control(std::string_view use_name) const;
  int control_count() const;
  const ControlDescription& control_description(ControlId control) const;

  // Shows the window; its first event is kOpenWindow.
  void open();
  // Closes it: accept() then returns nothing, and the window below it on this
  // thread takes input again.
  void close();
  bool is_open() const;

  // The next event, waiting for one. Screen edits are applied on the way (an
  // edited text, check or choice marks its control as changed by the user); an
  // accepted entry whose text does not parse through its picture is refused
  // here (a message box, the focus back on it, the variable unchanged) and
  // never returned, nor the user's events queued behind it or given while its
  // message is shown (typed text is kept). Nothing once the window is closed.
  std::optional<Event> accept();
  // A program event (raised by this window or sent by another thread). Safe
  // from any thread.
  void post(Event event);

  // Keys that raise alert-key events; other keys the front end sends are dropped.
  void alert(KeyCode key);
  void unalert(KeyCode key);
  bool alerted(KeyCode key) const;

  // --- the window ---
  const WindowState& state() const;
  void set_caption(std::string_view caption);
  void hide_window();
  void show_window();
  void set_window_rect(Rect at);
  // Status-bar zone from 1.
  void set_status_text(int zone, std::string_view text);
  std::string status_text(int zone) const;
  // Focus on a control; for a tab, shows that tab in its sheet.
  void select(ControlId control);
  ControlId focus() const;

  // --- controls (an unknown ControlId reads as a default state and is ignored
  // when set) ---
  const ControlState& state(ControlId control) const;
  std::string text(ControlId control) const;
  void set_text(ControlId control, std::string_view text);
  // What the control holds: a check box its true or false value, a drop list
  // the stored value of its chosen item, anything else its text.
  std::string value(ControlId control) const;
  // The reverse of value(): a check box is checked when `value` equals its true
  // value; a drop list chooses the item storing `value` (none when no item does).
  void set_value(ControlId control, std::string_view value);
  void set_checked(ControlId control, bool checked);
  void set_choice(ControlId control, int item);
  void enable(ControlId control, bool enabled = true);
  void disable(ControlId control) { enable(control, false); }
  void hide(ControlId control, bool hidden = true);
  void unhide(ControlId control) { hide(control, false); }
  void set_required(ControlId control, bool required = true);
  void set_read_only(ControlId control, bool read_only = true);
  void select_tab(ControlId sheet, int tab);
  void set_tooltip(ControlId control, std::string_view tip);
  void set_status_message(ControlId control, std::string_view message);
  void set_icon(ControlId control, std::string_view icon);
  void set_rect(ControlId control, Rect at);

  // --- lists ---
  // The list's format, parsed once; nothing when the control has none or it
  // does not parse.
  const ListFormat* list_format(ControlId list) const;
  const std::vector<ListRow>& rows(ControlId list) const;
  // Replaces every row; the selection is kept when still inside the rows,
  // else moved to the last row (0 when there are none).
  void set_rows(ControlId list, std::vector<ListRow> rows);
  // Selects row `row` (from 1; 0: none).
  void select_row(ControlId list, int row);
  int selected_row(ControlId list) const;
  // Marks the column the list's rows are sorted by, and the direction, on its
  // header (column 0: no mark). Only the mark: the rows stay as they are.
  void set_sort_indicator(ControlId list, SortIndicator sort);
  SortIndicator sort_indicator(ControlId list) const;
  // --- charts ---
  // Replaces what the chart shows.
  void set_chart(ControlId chart, ChartData data);
  const ChartData& chart(ControlId chart) const;
  // The drop list's items, parsed from its description.
  const std::vector<DropItem>& items(ControlId drop_list) const;

  // --- variables ---
  // An entry bound to a variable wider than its picture shows and takes the
  // variable's width (its state's max_chars says so to the front end); a
  // number variable behind a text picture reads as a number.
  void bind(ControlId control, Binding binding);
  template <typename T>
  void bind(ControlId control, T& variable) {
    bind(control, bind_variable(variable));
  }
  void unbind(ControlId control);
  // Variables -> screen, for every bound control or one.
  void display();
  void display(ControlId control);
  // Screen -> variables, only for controls changed on screen (by the user, or
  // by set_text() and the like) since their variable was last shown or taken:
  // a control nobody changed leaves its variable exactly as it is. Stops at the
  // first control whose text does not parse: shows its message, selects it,
  // leaves its variable as it was, returns false.
  bool update();
  bool update(ControlId control);

  class Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace rt
