/*
 * Shows a modal month calendar and returns the day the user takes, or the date it was given when
 * they cancel. CalendarMonth holds the chosen date and works out the grid, while CalendarWindow
 * turns keys and buttons into moves on it and redraws. Each event goes from run to handle, then to
 * key or pressed, which either move the month and call show or end the loop. The cell number links
 * everything: cell i is control days_[i] and entry i of the grid.
 */
#include "suite/vlx70/calendar.h"

#include <array>
#include <cstdio>

#include "platform/runtime/clock.h"
#include "platform/runtime/help.h"
#include "platform/runtime/window.h"
#include "suite/vlx70/calendar_month.h"

namespace vlx {
namespace {

using namespace calendar_controls;

// Virtual-key numbers of the keys the calendar moves with.
namespace keys {
constexpr rt::KeyCode kPageUp = 0x21;
constexpr rt::KeyCode kPageDown = 0x22;
constexpr rt::KeyCode kHome = 0x24;
constexpr rt::KeyCode kLeft = 0x25;
constexpr rt::KeyCode kUp = 0x26;
constexpr rt::KeyCode kRight = 0x27;
constexpr rt::KeyCode kDown = 0x28;
// run alerts exactly these keys, so a key given a new case in CalendarWindow::key must be added
// here too, and the array's size raised.
constexpr std::array<rt::KeyCode, 11> kAll = {kPageUp,
                                              kPageDown,
                                              kHome,
                                              kLeft,
                                              kUp,
                                              kRight,
                                              kDown,
                                              rt::key::kCtrl | kPageUp,
                                              rt::key::kCtrl | kPageDown,
                                              rt::key::kEnter,
                                              rt::key::kEscape};
}  // namespace keys

// Monday comes first, matching the ISO weekday order that long_date indexes with and the columns
// of the grid.
constexpr std::array<const char*, 7> kWeekdays = {"Lu", "Ma", "Mi", "Ju", "Vi", "Sá", "Do"};
constexpr std::array<const char*, 7> kWeekdayNames = {"lunes",   "martes", "miércoles", "jueves",
                                                      "viernes", "sábado", "domingo"};
constexpr std::array<const char*, 12> kMonthNames = {
    "enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
    "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

std::string day_name(int cell) {
  std::array<char, 16> name{};  // room for any int, so no output is cut
  // Numbers start at one, so cell 0 is "?Dia01". describe creates the controls and CalendarWindow
  // finds them again through this same function.
  std::snprintf(name.data(), name.size(), "?Dia%02d", cell + 1);
  return name.data();
}

rt::ControlDescription control(std::string use_name, rt::ControlKind kind, std::string text,
                               rt::Rect at) {
  rt::ControlDescription description;
  description.use_name = std::move(use_name);
  description.kind = kind;
  description.text = std::move(text);
  description.at = at;
  return description;
}

rt::WindowDescription describe() {
  using rt::ControlKind;
  rt::WindowDescription window;
  window.caption = "Calendario";
  window.help_id = "~Calendario";
  window.width = 168;
  window.height = 166;
  window.font = {"MS Sans Serif", 8};
  window.resizable = false;
  auto& c = window.controls;
  // The month's name stands at the left over the grid; the four steps through
  // months and years at the right, ending where the grid ends.
  c.push_back(control(kTitle, ControlKind::kString, "", {8, 6, 80, 10}));
  c.push_back(control(kPreviousYear, ControlKind::kButton, "<<", {90, 4, 16, 12}));
  c.push_back(control(kPreviousMonth, ControlKind::kButton, "<", {108, 4, 16, 12}));
  c.push_back(control(kNextMonth, ControlKind::kButton, ">", {126, 4, 16, 12}));
  // Ends at 144 + 16 = 160, as does the last day column: 8 + 6 * 22 + 20 = 160.
  c.push_back(control(kNextYear, ControlKind::kButton, ">>", {144, 4, 16, 12}));
  // Each weekday's initials stand over the middle of its column of days.
  for (int i = 0; i < 7; ++i) {
    c.push_back(control("?Semana" + std::to_string(i + 1), ControlKind::kPrompt, kWeekdays[i],
                        {8 + i * 22 + 5, 20, 14, 10}));
  }
  for (int cell = 0; cell < CalendarMonth::kCells; ++cell) {
    // The remainder gives the column and the quotient the row, seven days to a row. Cell 9 is
    // column 2 of row 1, at x = 8 + 44 = 52 and y = 30 + 16 = 46.
    c.push_back(control(day_name(cell), ControlKind::kButton, "",
                        {8 + cell % 7 * 22, 30 + cell / 7 * 16, 20, 14}));
  }
  c.push_back(control(kChosen, ControlKind::kString, "", {8, 128, 152, 10}));
  c.push_back(control(kToday, ControlKind::kButton, "&Hoy", {8, 146, 40, 14}));
  auto accept = control(kAccept, ControlKind::kButton, "&Aceptar", {66, 146, 45, 14});
  accept.flags.default_button = true;
  c.push_back(accept);
  c.push_back(control(kCancel, ControlKind::kButton, "&Cancelar", {115, 146, 45, 14}));
  return window;
}

std::string long_date(rt::Date date) {
  // ISO numbers Monday 1 to Sunday 7, so taking one away gives an index from 0 to 6. 1 January
  // 2024, a Monday, reads "lunes, 1 de enero de 2024". The date must be a real one, since a month
  // of 0 would index outside the names.
  const unsigned weekday = std::chrono::weekday{date.sys_days()}.iso_encoding() - 1;
  return std::string(kWeekdayNames[weekday]) + ", " + std::to_string(date.day()) + " de " +
         kMonthNames[date.month() - 1] + " de " + std::to_string(date.year());
}

class CalendarWindow {
 public:
  explicit CalendarWindow(rt::Date date) : month_(date, rt::today()), window_(describe()) {
    for (int cell = 0; cell < CalendarMonth::kCells; ++cell) {
      // Looked up once and kept in cell order, so that show and pressed can go from cell to
      // control by index.
      days_[cell] = window_.control(day_name(cell));
    }
  }

  // The chosen date, or nothing when cancelled.
  std::optional<rt::Date> run() {
    window_.open();
    for (rt::KeyCode key : keys::kAll) {
      window_.alert(key);
    }
    rt::offer_help(window_);
    show();
    std::optional<rt::Date> result;
    bool done = false;
    while (!done) {
      const auto event = window_.accept();
      // No event means the window has no more to give; result is still empty, so this counts as a
      // cancel.
      if (!event) {
        break;
      }
      // Help is dealt with before the calendar's own handling, so its key neither moves the date
      // nor closes the window.
      if (rt::took_help_key(window_, *event)) {
        continue;
      }
      done = handle(*event, result);
    }
    window_.close();
    return result;
  }

 private:
  // True when the window is to close, with `result` set when a day was taken.
  bool handle(const rt::Event& event, std::optional<rt::Date>& result) {
    switch (event.kind) {
      case rt::EventKind::kCloseWindow:
      case rt::EventKind::kCloseDown:
        // Closing leaves result empty, just as the cancel button and Escape do.
        return true;
      case rt::EventKind::kAlertKey:
        return key(event.key, result);
      case rt::EventKind::kAccepted:
        return pressed(event.control, result);
      default:
        return false;
    }
  }

  bool pressed(rt::ControlId control, std::optional<rt::Date>& result) {
    if (control == window_.control(kCancel)) {
      return true;
    }
    if (control == window_.control(kAccept)) {
      result = month_.chosen();
      return true;
    }
    if (control == window_.control(kPreviousYear)) {
      // A year is moved as twelve months, so years and months go through the same method.
      month_.move_months(-12);
    } else if (control == window_.control(kPreviousMonth)) {
      month_.move_months(-1);
    } else if (control == window_.control(kNextMonth)) {
      month_.move_months(1);
    } else if (control == window_.control(kNextYear)) {
      month_.move_months(12);
    } else if (control == window_.control(kToday)) {
      month_.go_today();
    } else {
      const auto grid = month_.grid();
      for (int cell = 0; cell < CalendarMonth::kCells; ++cell) {
        // Zero marks a cell with no day in this month. A click on a real day both chooses and
        // accepts it, with no need for the accept button.
        if (days_[cell] == control && grid[cell] != 0) {
          month_.choose_day(static_cast<unsigned>(grid[cell]));
          result = month_.chosen();
          return true;
        }
      }
      // A control that is none of the above changes nothing, so the redraw is skipped.
      return false;
    }
    show();
    return false;
  }

  bool key(rt::KeyCode code, std::optional<rt::Date>& result) {
    switch (code) {
      case keys::kLeft:
        month_.move_days(-1);
        break;
      case keys::kRight:
        month_.move_days(1);
        break;
      case keys::kUp:
        // One row up in the grid is the same weekday a week earlier.
        month_.move_days(-7);
        break;
      case keys::kDown:
        month_.move_days(7);
        break;
      case keys::kPageUp:
        month_.move_months(-1);
        break;
      case keys::kPageDown:
        month_.move_months(1);
        break;
      case rt::key::kCtrl | keys::kPageUp:
        month_.move_months(-12);
        break;
      case rt::key::kCtrl | keys::kPageDown:
        month_.move_months(12);
        break;
      case keys::kHome:
        month_.go_today();
        break;
      case rt::key::kEnter:
        // Enter takes the day the keys have moved to; Escape below returns true without setting
        // result.
        result = month_.chosen();
        return true;
      case rt::key::kEscape:
        return true;
      default:
        return false;
    }
    // Reached only by the keys that move the date; the others have already returned.
    show();
    return false;
  }

  void show() {
    window_.set_text(window_.control(kTitle), month_.title());
    window_.set_text(window_.control(kChosen), long_date(month_.chosen()));
    const auto grid = month_.grid();
    const rt::Date today = month_.today();
    // The null test comes first, so the year and month are read only from a real date. Both must
    // match, or the same day number would be marked in every month.
    const bool today_shown =
        !today.is_null() && today.year() == month_.year() && today.month() == month_.month();
    // Text, tip and visibility are set for each cell every time, because a cell that is empty in
    // one month may hold a day in the next.
    for (int cell = 0; cell < CalendarMonth::kCells; ++cell) {
      const int day = grid[cell];
      const bool is_today = today_shown && day == static_cast<int>(today.day());
      // Today is marked in brackets and named in its tip.
      window_.set_text(days_[cell], day == 0   ? ""
                                    : is_today ? "[" + std::to_string(day) + "]"
                                               : std::to_string(day));
      window_.set_tooltip(days_[cell], is_today ? "Hoy" : "");
      window_.hide(days_[cell], day == 0);
    }
    // Selects the chosen day's button after the cells are updated, so the selection follows each
    // move.
    window_.select(days_[month_.cell_of(month_.chosen().day())]);
  }

  // Declared before window_, so the month is set up first; days_ is filled in the constructor's
  // body, once the window can be asked for its controls.
  CalendarMonth month_;
  rt::Window window_;
  std::array<rt::ControlId, CalendarMonth::kCells> days_{};
};

}  // namespace

rt::Date O_CALENDAR(rt::Date date) {
  CalendarWindow window(date);
  // Cancelling gives back the same date that came in, so a caller cannot tell it from choosing
  // that date again.
  return window.run().value_or(date);
}

}  // namespace vlx
