/*
 * Pins down the rules of the date, time and text values: which ones exist, what null is, and that
 * lengths count characters.
 */
#include <gtest/gtest.h>

#include "platform/runtime/clock_time.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"

namespace {

TEST(DateTest, RoundTripsCalendarDatesAndRefusesImpossibleOnes) {
  const auto leap = rt::Date::from_ymd(2024, 2, 29);
  ASSERT_TRUE(leap);
  EXPECT_EQ(leap->year(), 2024);
  EXPECT_EQ(leap->month(), 2u);
  EXPECT_EQ(leap->day(), 29u);
  // Serials count days, with 1 January 1801 as day 1.
  EXPECT_EQ(rt::Date::from_ymd(1801, 1, 1)->serial(), 1);
  EXPECT_LT(*rt::Date::from_ymd(2025, 12, 31), *rt::Date::from_ymd(2026, 1, 1));
  EXPECT_FALSE(rt::Date::from_ymd(2023, 2, 29));
  EXPECT_FALSE(rt::Date::from_ymd(2024, 2, 31));
  EXPECT_FALSE(rt::Date::from_ymd(2024, 13, 1));
  EXPECT_TRUE(rt::Date{}.is_null());
}

TEST(ClockTimeTest, OneIsMidnightAndZeroIsNoTime) {
  EXPECT_EQ(rt::ClockTime::from_hms(0, 0, 0)->value(), 1);
  const auto t = *rt::ClockTime::from_hms(23, 59, 59, 99);
  // Values count hundredths of a second from 1 at midnight, so 23:59:59.99 is 8639999 + 1 =
  // 8640000, a whole day.
  EXPECT_EQ(t.value(), rt::ClockTime::kPerDay);
  EXPECT_EQ(t.hours(), 23);
  EXPECT_EQ(t.minutes(), 59);
  EXPECT_EQ(t.seconds(), 59);
  EXPECT_TRUE(rt::ClockTime{}.is_null());
  EXPECT_FALSE(rt::ClockTime::from_hms(24, 0, 0));
  EXPECT_FALSE(rt::ClockTime::from_hms(12, 60, 0));
}

TEST(TextTest, CountsAndCutsCharactersNotBytes) {
  EXPECT_EQ(rt::char_count("Descripción"), 11u);
  EXPECT_EQ(rt::cut("Administración", 13), "Administració");
  rt::Text<5> t = "ñandú y más";
  // Five characters are kept, though they take seven bytes in UTF-8.
  EXPECT_EQ(t.str(), "ñandú");
  t = "ab   ";
  EXPECT_EQ(t.str(), "ab");
  // Trailing blanks count neither when stored nor when compared; clip() likewise leaves leading
  // ones alone.
  EXPECT_TRUE(t == "ab  ");
  EXPECT_EQ(rt::upper("instalación ñ"), "INSTALACIÓN Ñ");
  EXPECT_TRUE(rt::is_blank("   "));
  EXPECT_EQ(rt::clip("  a  "), "  a");
}

}  // namespace
