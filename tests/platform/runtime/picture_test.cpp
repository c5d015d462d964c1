/*
 * Exercises Picture in both directions: format() turns a field value into screen text, and read()
 * turns typed text into a value or a Refusal with a Spanish message. Tables of cases are walked by
 * loops that build the picture through picture(), which fails the test if the definition is
 * unknown. Later tests join the two directions by reading back what format() wrote, and check that
 * a widened picture takes longer values both ways.
 */
#include "platform/runtime/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace rt {
namespace {

// The result is dereferenced without a check, so the arguments must form a date that from_ymd()
// accepts.
Date ymd(int y, unsigned m, unsigned d) {
  return *Date::from_ymd(y, m, d);
}

// Has the same precondition as ymd(). The default for s lets hms(9, 5) stand for a time typed
// without seconds.
ClockTime hms(int h, int m, int s = 0) {
  return *ClockTime::from_hms(h, m, s);
}

Picture picture(std::string_view definition) {
  auto p = Picture::parse(definition);
  EXPECT_TRUE(p.has_value()) << definition;
  // The fallback lets the test go on after the failure above. It is built on each call, even when
  // p holds a picture, so "@s1" itself must parse.
  return p.value_or(*Picture::parse("@s1"));
}

TEST(PictureParse, KnowsTheDeskFormsAndRejectsOthers) {
  struct Case {
    const char* definition;
    PictureKind kind;
    int width;
  };
  // The width is the number behind s or n, while dates and times report 0. The definition must
  // come back as written: @N10 keeps its capital although its kind is the same as that of @n3.
  const std::vector<Case> good = {
      {"@s1", PictureKind::kText, 1},     {"@s255", PictureKind::kText, 255},
      {"@n3", PictureKind::kNumber, 3},   {"@N10", PictureKind::kNumber, 10},
      {"@n14", PictureKind::kNumber, 14}, {"@d6", PictureKind::kDate, 0},
      {"@d06", PictureKind::kDate, 0},    {"@d6.", PictureKind::kDate, 0},
      {"@t1", PictureKind::kTime, 0},     {"@t01", PictureKind::kTime, 0},
      {"@t4", PictureKind::kTime, 0},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.definition);
    const auto p = Picture::parse(c.definition);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->kind(), c.kind);
    EXPECT_EQ(p->width(), c.width);
    EXPECT_EQ(p->definition(), c.definition);
  }
  // These sit next to accepted forms: @s255 parses but @s0 and @s256 do not, and @d6 takes a
  // trailing dot but neither a comma nor a second dot.
  for (const char* bad : {"", "@", "@s", "@s0", "@s256", "@sx", "@n", "@n19", "@d5", "@d6,", "@t2",
                          "@t", "s20", "@x3", "@n3.", "@d6.."}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Picture::parse(bad).has_value());
  }
}

TEST(PictureFormat, WritesValuesAsTheScreenShowsThem) {
  struct Case {
    const char* definition;
    // The alternative held need not be the picture's own: a text picture takes an integer, a
    // number picture takes the text " 42", and date and time pictures take the integer behind a
    // Date or ClockTime.
    FieldValue value;
    const char* shown;
  };
  // A number too wide for its picture shows as # up to the width, and the minus sign counts: under
  // @n3, -12 fits and -123 gives ###. Zero shows as 0 under @n3 but as nothing under @N10, so the
  // letter's case matters. Null dates and times show nothing, while midnight is a real time and
  // shows 0:00:00.
  const std::vector<Case> cases = {
      {"@s5", std::string("abc"), "abc"},
      {"@s3", std::string("añoño"), "año"},  // cut by characters, not bytes
      {"@s40", std::int64_t{1234}, "1234"},
      {"@n3", std::int64_t{7}, "7"},
      {"@n3", std::int64_t{0}, "0"},
      {"@N10", std::int64_t{0}, ""},
      {"@N10", std::int64_t{2026000123}, "2026000123"},
      {"@n3", std::int64_t{1000}, "###"},
      {"@n3", std::int64_t{-12}, "-12"},
      {"@n3", std::int64_t{-123}, "###"},
      {"@n14", std::string(" 42"), "42"},
      {"@d6", ymd(2024, 3, 5), "5/3/2024"},
      {"@d06", ymd(2024, 3, 5), "05/03/2024"},
      {"@d6.", ymd(2024, 3, 5), "5.3.2024"},
      {"@d06", ymd(2024, 12, 31), "31/12/2024"},
      {"@d06", Date{}, ""},
      {"@d06", std::int64_t{ymd(1999, 1, 2).serial()}, "02/01/1999"},
      {"@t1", hms(9, 5, 7), "9:05"},
      {"@t01", hms(9, 5, 7), "09:05"},
      {"@t4", hms(9, 5, 7), "9:05:07"},
      {"@t4", hms(0, 0, 0), "0:00:00"},
      {"@t4", std::int64_t{hms(23, 59, 59).value()}, "23:59:59"},
      {"@t01", ClockTime{}, ""},
      {"@t1", std::monostate{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.definition) + " -> " + c.shown);
    EXPECT_EQ(picture(c.definition).format(c.value), c.shown);
  }
}

TEST(PictureRead, AcceptsTheDocumentedForms) {
  struct Case {
    const char* definition;
    const char* typed;
    FieldValue value;
  };
  // Bare digits are split by their count: 050324 is day, month and short year, 905 is 9:05 and
  // 230059 is 23:00:59. A short year of 24 means 2024 and 85 means 1985. Dates need not use the
  // picture's own separator, and @t1 keeps typed seconds it would not show. Blank input gives a
  // null date or time, but 0 for a number.
  const std::vector<Case> cases = {
      {"@s5", "hola  ", std::string("hola")},
      {"@s4", "café", std::string("café")},  // four characters, five bytes
      {"@s5", "", std::string()},
      {"@n3", " 42 ", std::int64_t{42}},
      {"@n3", "-12", std::int64_t{-12}},
      {"@n3", "+7", std::int64_t{7}},
      {"@n3", "0007", std::int64_t{7}},
      {"@n3", "", std::int64_t{0}},
      {"@n14", "12345678901234", std::int64_t{12345678901234}},
      {"@d06", "31/12/2024", ymd(2024, 12, 31)},
      {"@d6.", "29.02.2024", ymd(2024, 2, 29)},
      {"@d6", "1-2-2025", ymd(2025, 2, 1)},
      {"@d6", "5/3/24", ymd(2024, 3, 5)},
      {"@d6", "5/3/85", ymd(1985, 3, 5)},
      {"@d6", "050324", ymd(2024, 3, 5)},
      {"@d6", "05031985", ymd(1985, 3, 5)},
      {"@d6", "  ", Date{}},
      {"@t4", "14:30:15", hms(14, 30, 15)},
      {"@t1", "9:05", hms(9, 5)},
      {"@t01", "9.05", hms(9, 5)},
      {"@t1", "9", hms(9, 0)},
      {"@t1", "905", hms(9, 5)},
      {"@t4", "0905", hms(9, 5)},
      {"@t4", "230059", hms(23, 0, 59)},
      {"@t1", "14:30:15", hms(14, 30, 15)},
      {"@t4", "", ClockTime{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.definition) + " <- '" + c.typed + "'");
    const auto read = picture(c.definition).read(c.typed);
    // The streamed std::get runs only once the assertion has failed, when read holds the Refusal;
    // on success it would throw.
    ASSERT_TRUE(std::holds_alternative<FieldValue>(read))
        << std::get<Picture::Refusal>(read).message;
    EXPECT_EQ(std::get<FieldValue>(read), c.value);
  }
}

TEST(PictureRead, RefusesWhatDoesNotParseWithASpanishMessage) {
  struct Case {
    const char* definition;
    const char* typed;
    const char* message_part;
  };
  // 1/1/1800 lies before 1 January 1801, the day with serial 1. A three-digit year, mixed
  // separators and a one-digit minute such as 12:5 are refused too. The hint follows the picture,
  // dd.mm.aaaa for @d6. but dd/mm/aaaa for @d06. Limits count characters, sign included, so -123
  // is four and too long for @n3.
  const std::vector<Case> cases = {
      {"@d6.", "31.02.2024", "La fecha \"31.02.2024\" no es válida"},
      {"@d06", "29/02/2023", "no es válida"},
      {"@d06", "32/01/2024", "no es válida"},
      {"@d06", "1/13/2024", "no es válida"},
      {"@d06", "1/1/1800", "no es válida"},
      {"@d06", "1/1/024", "no es válida"},
      {"@d06", "1/1.2024", "no es válida"},
      {"@d06", "uno/1/2024", "no es válida"},
      {"@d06", "1/1", "no es válida"},
      {"@t4", "25:00", "La hora \"25:00\" no es válida"},
      {"@t4", "24:00", "no es válida"},
      {"@t1", "12:60", "no es válida"},
      {"@t4", "12:30:60", "no es válida"},
      {"@t1", "12:5", "no es válida"},
      {"@t1", "1234567", "no es válida"},
      {"@t1", "doce", "no es válida"},
      {"@d6.", "1/13/2024", "Escríbala como dd.mm.aaaa"},
      {"@d06", "hoy", "Escríbala como dd/mm/aaaa"},
      {"@t4", "doce", "Escríbala como hh:mm:ss"},
      {"@t1", "25:00", "Escríbala como hh:mm ("},
      {"@n3", "12a", "solo con dígitos"},
      {"@n3", "abc", "\"abc\" no es un número"},
      {"@n10", "1.000", "solo con dígitos"},
      {"@n3", "-", "solo con dígitos"},
      {"@n3", "1000", "como máximo 3 caracteres"},
      {"@n3", "-123", "como máximo 3 caracteres"},
      {"@n14", "9999999999999999999999", "como máximo 14 caracteres"},
      {"@s3", "abcd", "El texto admite como máximo 3 caracteres."},
      {"@s3", "ñañá", "como máximo 3 caracteres"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.definition) + " <- '" + c.typed + "'");
    const auto read = picture(c.definition).read(c.typed);
    ASSERT_TRUE(std::holds_alternative<Picture::Refusal>(read));
    EXPECT_NE(std::get<Picture::Refusal>(read).message.find(c.message_part), std::string::npos)
        << std::get<Picture::Refusal>(read).message;
  }
}

TEST(PictureRead, WhatIsShownReadsBackToTheSameValue) {
  // Each value holds nothing its picture hides, or it could not come back equal: the time under
  // @t01 has zero seconds, because that picture does not show them.
  const std::vector<std::pair<const char*, FieldValue>> cases = {
      {"@d6", ymd(2026, 1, 9)},
      {"@d06", ymd(1801, 1, 1)},
      {"@d6.", ymd(9999, 12, 31)},
      {"@t4", hms(0, 0, 1)},
      {"@t01", hms(7, 8)},
      {"@n14", std::int64_t{-42}},
      {"@s255", std::string("Ñandú")},
      {"@N10", std::int64_t{123456}},
  };
  for (const auto& [definition, value] : cases) {
    SCOPED_TRACE(definition);
    const Picture p = picture(definition);
    const auto read = p.read(p.format(value));
    ASSERT_TRUE(std::holds_alternative<FieldValue>(read));
    EXPECT_EQ(std::get<FieldValue>(read), value);
  }
}

TEST(PictureWidened, ShowsAndReadsWhatAWiderVariableHolds) {
  // INSTALACION has 11 characters, too many for @s6 but within the widened 12.
  const Picture code = picture("@s6").widened(12);
  EXPECT_EQ(code.width(), 12);
  EXPECT_EQ(code.format(FieldValue{std::string("INSTALACION")}), "INSTALACION");
  EXPECT_EQ(std::get<FieldValue>(code.read("INSTALACION")), FieldValue{std::string("INSTALACION")});
  // Widening moves the limit and does not lift it: 13 characters are one too many.
  EXPECT_TRUE(std::holds_alternative<Picture::Refusal>(code.read(std::string(13, 'x'))));
  // Past the 255 characters a described picture may ask for.
  const Picture document = picture("@s255").widened(1999);
  const std::string long_text(1999, 'd');
  EXPECT_EQ(document.format(FieldValue{long_text}), long_text);
  EXPECT_EQ(std::get<FieldValue>(document.read(long_text)), FieldValue{long_text});
  // Never narrower, and only texts and numbers.
  EXPECT_EQ(picture("@s20").widened(12).width(), 20);
  // With its sign this number has 11 characters, the longest a 32-bit integer needs; at the
  // original width of 3 it would show as ###.
  EXPECT_EQ(picture("@n3").widened(11).format(FieldValue{std::int64_t{-2147483648}}),
            "-2147483648");
  EXPECT_EQ(picture("@d6.").widened(40).format(FieldValue{ymd(2024, 3, 5)}), "5.3.2024");
  EXPECT_EQ(Picture::number(11).kind(), PictureKind::kNumber);
  EXPECT_EQ(Picture::number(11).width(), 11);
}

}  // namespace
}  // namespace rt
