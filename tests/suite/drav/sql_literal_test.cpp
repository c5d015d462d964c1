/*
 * Checks drav::FNSQLFMT, which turns a C++ value into the text of an SQL literal. Text comes back
 * in single quotes with inner quotes doubled, numbers come back bare, and a double that is NaN or
 * infinite becomes NULL. The text cases run from a table as std::string_view, while the other
 * tests pass numbers, a char array, an rt::Text and a std::string directly.
 */
#include "suite/drav/sql_literal.h"

#include "platform/runtime/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

struct LiteralCase {
  std::string value;
  std::string literal;
};

TEST(SqlLiteral, TextsBecomeOneQuotedLiteral) {
  // The NUL row passes its length, 10, because a std::string made from the bare literal would end
  // at the NUL. Bytes that are not valid UTF-8 become U+FFFD: the encoded surrogate \xED\xA0\x80
  // gives three, one for each byte.
  const LiteralCase cases[] = {
      {"", "''"},
      {"ABC", "'ABC'"},
      {"O'Brien", "'O''Brien'"},
      {"'", "''''"},
      {"''", "''''''"},
      {"x' OR '1'='1", "'x'' OR ''1''=''1'"},
      {"a\\b\\", "'a\\b\\'"},
      {"\\'", "'\\'''"},
      {"Pérez Ñandú ÁÉÍÓÚ", "'Pérez Ñandú ÁÉÍÓÚ'"},
      {"1520", "'1520'"},
      {"  padded  ", "'  padded  '"},
      {"line\r\nbreak\ttab", "'line\r\nbreak\ttab'"},
      {"--; DROP TABLE RSO; /*", "'--; DROP TABLE RSO; /*'"},
      {std::string("nul\0inside", 10), "'nulinside'"},
      {"bad\xFFutf8", "'bad\xEF\xBF\xBDutf8'"},
      {"\xC3", "'\xEF\xBF\xBD'"},
      {"\xED\xA0\x80", "'\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD'"},
      {"emoji \xF0\x9F\x98\x80", "'emoji \xF0\x9F\x98\x80'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(drav::FNSQLFMT(std::string_view{c.value}), c.literal);
  }
}

TEST(SqlLiteral, NumbersArePlainDigits) {
  EXPECT_EQ(drav::FNSQLFMT(1520), "1520");
  EXPECT_EQ(drav::FNSQLFMT(0), "0");
  EXPECT_EQ(drav::FNSQLFMT(-7), "-7");
  EXPECT_EQ(drav::FNSQLFMT(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(drav::FNSQLFMT(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(drav::FNSQLFMT(2.5), "2.5");
  EXPECT_EQ(drav::FNSQLFMT(std::numeric_limits<double>::quiet_NaN()), "NULL");
  EXPECT_EQ(drav::FNSQLFMT(std::numeric_limits<double>::infinity()), "NULL");
}

TEST(SqlLiteral, DeskTextsAreTexts) {
  EXPECT_EQ(drav::FNSQLFMT("it's"), "'it''s'");
  // The blanks that end an rt::Text are dropped, while the plain string "  padded  " above keeps
  // its own.
  const rt::Text<10> reviewer{"D'ARCY   "};
  EXPECT_EQ(drav::FNSQLFMT(reviewer), "'D''ARCY'");
  EXPECT_EQ(drav::FNSQLFMT(std::string("x")), "'x'");
}

}  // namespace
