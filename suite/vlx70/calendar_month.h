#pragma once

#include <array>
#include <string>

#include "platform/runtime/date.h"

namespace vlx {

// The month a calendar shows and the day chosen in it. Weeks start on Monday;
// the grid has six weeks so every month fits, days of other months being 0.
class CalendarMonth {
 public:
  static constexpr int kCells = 42;

  // Starts at `date`, or at `today` when `date` is none.
  CalendarMonth(rt::Date date, rt::Date today);

  rt::Date chosen() const { return chosen_; }
  rt::Date today() const { return today_; }
  int year() const { return chosen_.year(); }
  unsigned month() const { return chosen_.month(); }

  // Day numbers by cell (Monday of the first week first); 0 outside the month.
  std::array<int, kCells> grid() const;
  // The cell of a day of the shown month.
  int cell_of(unsigned day) const;

  // "Diciembre de 2026".
  std::string title() const;

  void choose_day(unsigned day);
  // By days (arrows: 1 and 7) or months (page keys, 12 for a year), keeping the
  // day where the new month has it and its last day otherwise. Stays within the
  // years a date can hold.
  void move_days(int days);
  void move_months(int months);
  void go_today() { chosen_ = today_; }

 private:
  rt::Date chosen_;
  rt::Date today_;
};

}  // namespace vlx
