/*
 * Keeps one chosen date and derives the shown month, its title and its 42-cell grid from it, so
 * moving the date is also what turns the page. Choosing a day clamps to the month's length, while
 * a move that would leave the supported years is dropped and the date stays put.
 */
#include "suite/vlx70/calendar_month.h"

#include <chrono>

namespace vlx {
namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
    "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

constexpr int kFirstYear = 1801;
constexpr int kLastYear = 9999;

unsigned last_day(int year, unsigned month) {
  using namespace std::chrono;
  return static_cast<unsigned>(
      year_month_day_last{std::chrono::year{year} / std::chrono::month{month} / last}.day());
}

rt::Date make(int year, unsigned month, unsigned day) {
  if (year < kFirstYear) {
    return *rt::Date::from_ymd(kFirstYear, 1, 1);
  }
  if (year > kLastYear) {
    return *rt::Date::from_ymd(kLastYear, 12, 31);
  }
  // Only the upper end is clamped, so callers pass a day of at least 1. Day 31 asked of a 30-day
  // month gives 30.
  const unsigned last = last_day(year, month);
  return *rt::Date::from_ymd(year, month, day > last ? last : day);
}

}  // namespace

CalendarMonth::CalendarMonth(rt::Date date, rt::Date today)
    : chosen_(date.is_null() ? today : date), today_(today) {}

std::array<int, CalendarMonth::kCells> CalendarMonth::grid() const {
  std::array<int, kCells> cells{};
  const unsigned days = last_day(year(), month());
  const int first = cell_of(1);
  for (unsigned day = 1; day <= days; ++day) {
    // The highest cell used is 6 + 31 - 1 = 36, for a 31-day month that starts on Sunday, so the
    // index stays below kCells.
    cells[first + static_cast<int>(day) - 1] = static_cast<int>(day);
  }
  return cells;
}

int CalendarMonth::cell_of(unsigned day) const {
  const rt::Date first = make(year(), month(), 1);
  // Monday is 0.
  const unsigned weekday = std::chrono::weekday{first.sys_days()}.iso_encoding() - 1;
  return static_cast<int>(weekday + day - 1);
}

std::string CalendarMonth::title() const {
  return std::string(kMonthNames[month() - 1]) + " de " + std::to_string(year());
}

void CalendarMonth::choose_day(unsigned day) {
  chosen_ = make(year(), month(), day);
}

void CalendarMonth::move_days(int days) {
  // Counting on the day line crosses month and year ends without special cases; the range is
  // checked before anything is stored.
  const auto moved = chosen_.sys_days() + std::chrono::days{days};
  const std::chrono::year_month_day ymd{moved};
  if (static_cast<int>(ymd.year()) < kFirstYear || static_cast<int>(ymd.year()) > kLastYear) {
    return;
  }
  chosen_ = rt::Date::from_sys_days(moved);
}

void CalendarMonth::move_months(int months) {
  // Months are counted from year 0 so that the carry is plain division. December 2026 plus 1 is
  // 2026 * 12 + 11 + 1 = 24324, which gives year 2027 and remainder 0, January.
  const int index = year() * 12 + static_cast<int>(month()) - 1 + months;
  const int new_year = index / 12;
  if (new_year < kFirstYear || new_year > kLastYear) {
    return;
  }
  chosen_ = make(new_year, static_cast<unsigned>(index % 12) + 1, chosen_.day());
}

}  // namespace vlx
