/*
 * Checks the calendar at two levels: the month arithmetic on its own, and the window driven by
 * buttons and keys. The window tests fix the clock at 22 December 2026, so the day marked as today
 * is known. Each one opens the calendar on a driver thread, acts on it until it closes, and then
 * calls finish, which waits for the thread and reads the date it returned.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/runtime/clock.h"
#include "platform/runtime/headless_driver.h"
#include "suite/vlx70/calendar.h"
#include "suite/vlx70/calendar_month.h"

namespace {

// Dereferences the optional result without a check, so it may only be given dates that exist.
rt::Date ymd(int y, unsigned m, unsigned d) {
  return *rt::Date::from_ymd(y, m, d);
}

TEST(CalendarMonth, GridStartsOnMondayAndHoldsTheMonth) {
  // 1 December 2026 is a Tuesday; February 2027 starts on a Monday.
  vlx::CalendarMonth december(ymd(2026, 12, 22), ymd(2026, 12, 22));
  const auto grid = december.grid();
  // Cells count from 0 with Monday first, and 0 marks an empty cell. As the 1st is a Tuesday, day
  // d sits in cell d: the 31st is in cell 31 and cell 32 is empty.
  EXPECT_EQ(grid[0], 0);
  EXPECT_EQ(grid[1], 1);
  EXPECT_EQ(grid[31], 31);
  EXPECT_EQ(grid[32], 0);
  EXPECT_EQ(december.cell_of(22), 22);
  EXPECT_EQ(december.title(), "Diciembre de 2026");

  vlx::CalendarMonth february(ymd(2027, 2, 1), ymd(2026, 12, 22));
  // Starting on a Monday, day d sits in cell d - 1. The 28 days fill four whole weeks, cells 0 to
  // 27.
  EXPECT_EQ(february.grid()[0], 1);
  EXPECT_EQ(february.grid()[27], 28);
  EXPECT_EQ(february.grid()[28], 0);
}

TEST(CalendarMonth, MovesKeepTheDayWhereTheMonthHasIt) {
  struct Move {
    rt::Date from;
    int days;
    int months;
    rt::Date to;
  };
  // A day the target month lacks becomes its last day: 31 January plus one month is 28 February,
  // and 29 February 2024 plus twelve is 28 February 2025. A move out of range leaves the date
  // alone: 3 January 1801 less 7 days would fall in 1800, and 20 December 9999 plus a month in the
  // year 10000.
  const Move moves[] = {
      {ymd(2026, 12, 31), 1, 0, ymd(2027, 1, 1)},   {ymd(2026, 3, 1), -1, 0, ymd(2026, 2, 28)},
      {ymd(2028, 2, 28), 1, 0, ymd(2028, 2, 29)},   {ymd(2026, 1, 31), 0, 1, ymd(2026, 2, 28)},
      {ymd(2024, 2, 29), 0, 12, ymd(2025, 2, 28)},  {ymd(2026, 1, 15), 0, -1, ymd(2025, 12, 15)},
      {ymd(2026, 5, 10), 7, 0, ymd(2026, 5, 17)},   {ymd(1801, 1, 3), -7, 0, ymd(1801, 1, 3)},
      {ymd(9999, 12, 20), 0, 1, ymd(9999, 12, 20)},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(std::to_string(m.from.serial()) + " " + std::to_string(m.days) + " " +
                 std::to_string(m.months));
    vlx::CalendarMonth month(m.from, ymd(2026, 12, 22));
    // Both moves are made for every row, but one of them is always zero, so their order does not
    // affect the result.
    month.move_days(m.days);
    month.move_months(m.months);
    EXPECT_EQ(month.chosen(), m.to);
  }
}

TEST(CalendarMonth, NoDateStartsAtToday) {
  vlx::CalendarMonth month(rt::Date{}, ymd(2026, 12, 22));
  EXPECT_EQ(month.chosen(), ymd(2026, 12, 22));
}

// The window, driven as a user would through the headless front end.
class CalendarWindow : public ::testing::Test {
 protected:
  // The expected texts below depend on this date, which is what the calendar takes as today.
  void SetUp() override { rt::set_fixed_clock(ymd(2026, 12, 22), rt::ClockTime{1}); }
  // Removes the fixed clock, which would otherwise stay in force for later tests in the same
  // process.
  void TearDown() override { rt::set_clock_source({}); }

  // Opens the calendar on `date` on a thread of its own.
  rt::WindowId open(rt::Date date) {
    // The date crosses threads as its serial number, which fits an atomic integer. The closure
    // writes to the fixture, so a test must call finish before it ends.
    thread_ = driver_.start([this, date] { result_ = vlx::O_CALENDAR(date).serial(); });
    auto window = driver_.wait_window(thread_);
    EXPECT_TRUE(window.ok()) << window.error();
    return window.ok() ? *window : 0;
  }

  // Call it only after something has closed the calendar, since it waits for the procedure to
  // return.
  rt::Date finish() {
    EXPECT_TRUE(driver_.wait_thread_end(thread_).ok());
    return rt::Date{result_.load()};
  }

  // An error comes back in angle brackets in place of the text, so a wrong control name shows up
  // in the failed comparison.
  std::string text(rt::WindowId window, std::string_view control) {
    auto state = driver_.control(window, control);
    return state.ok() ? state->text : "<" + state.error() + ">";
  }

  rt::HeadlessDriver driver_;
  rt::ThreadNumber thread_ = 0;
  std::atomic<int32_t> result_{-1};
};

TEST_F(CalendarWindow, ShowsTheMonthWithTodayMarked) {
  const auto window = open(ymd(2026, 12, 5));
  EXPECT_EQ(text(window, "?Mes"), "Diciembre de 2026");
  // Control names count from 1 while grid cells count from 0, so cell 1 is ?Dia02 and the 22nd, in
  // cell 22, is ?Dia23. The brackets mark today.
  EXPECT_EQ(text(window, "?Dia02"), "1");
  EXPECT_EQ(text(window, "?Dia23"), "[22]");
  EXPECT_EQ(text(window, "?Elegida"), "sábado, 5 de diciembre de 2026");
  // Empty cells are hidden: ?Dia01 lies before the 1st, ?Dia32 holds the 31st, and ?Dia33 lies
  // past the end of the month.
  EXPECT_TRUE(driver_.control(window, "?Dia01")->hidden);
  EXPECT_FALSE(driver_.control(window, "?Dia32")->hidden);
  EXPECT_TRUE(driver_.control(window, "?Dia33")->hidden);
  ASSERT_TRUE(driver_.close_window(window).ok());
  EXPECT_EQ(finish(), ymd(2026, 12, 5));
}

TEST_F(CalendarWindow, MouseChoosesADayOfAnotherMonth) {
  const auto window = open(ymd(2026, 12, 5));
  ASSERT_TRUE(driver_.press(window, "?MesSiguiente").ok());
  EXPECT_EQ(text(window, "?Mes"), "Enero de 2027");
  // 1 January 2027 is a Friday: cell 5, so the 15th is cell 19.
  EXPECT_EQ(text(window, "?Dia19"), "15");
  // The same control showed "[22]" in December; in January it holds the 19th without brackets, as
  // today is in another month.
  EXPECT_EQ(text(window, "?Dia23"), "19");
  // Pressing a day both chooses it and ends the calendar, with no need for ?Aceptar.
  ASSERT_TRUE(driver_.press(window, "?Dia19").ok());
  EXPECT_EQ(finish(), ymd(2027, 1, 15));
}

TEST_F(CalendarWindow, KeysMoveAndEnterTakes) {
  const auto window = open(ymd(2026, 12, 5));
  constexpr rt::KeyCode kRight = 0x27;
  constexpr rt::KeyCode kDown = 0x28;
  constexpr rt::KeyCode kPageUp = 0x21;
  // From 5 December, Right gives the 6th, Down adds a week to reach the 13th, and Page Up goes
  // back a month to 13 November.
  ASSERT_TRUE(driver_.press_key(window, kRight).ok());
  ASSERT_TRUE(driver_.press_key(window, kDown).ok());
  ASSERT_TRUE(driver_.press_key(window, kPageUp).ok());
  EXPECT_EQ(text(window, "?Elegida"), "viernes, 13 de noviembre de 2026");
  ASSERT_TRUE(driver_.press_key(window, rt::key::kEnter).ok());
  EXPECT_EQ(finish(), ymd(2026, 11, 13));
}

TEST_F(CalendarWindow, CancelGivesBackTheDateEvenWhenNone) {
  auto window = open(rt::Date{});
  EXPECT_EQ(text(window, "?Mes"), "Diciembre de 2026");
  ASSERT_TRUE(driver_.press(window, "?AnoAnterior").ok());
  ASSERT_TRUE(driver_.press(window, "?Cancelar").ok());
  // The calendar had opened on today's month and moved back a year, yet Cancel returns the empty
  // date it was given and not the one on display.
  EXPECT_EQ(finish(), rt::Date{});

  window = open(ymd(2020, 6, 1));
  // ?Hoy only moves the choice to today and leaves the window open; ?Aceptar is what returns it.
  ASSERT_TRUE(driver_.press(window, "?Hoy").ok());
  EXPECT_EQ(text(window, "?Dia23"), "[22]");
  ASSERT_TRUE(driver_.press(window, "?Aceptar").ok());
  EXPECT_EQ(finish(), ymd(2026, 12, 22));
}

}  // namespace
