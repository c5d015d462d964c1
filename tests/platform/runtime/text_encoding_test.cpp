/*
 * Checks that a file's encoding is told from its bytes, that decoding gives UTF-8 text, and that
 * encoding reports when it had to approximate letters.
 */
#include "platform/runtime/text_encoding.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <string>

namespace rt {
namespace {

TEST(TextEncoding, AFilesBytesTellItsEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::string text;
  };
  // Bytes that are not valid UTF-8 count as Windows-1252, so the lone C3 left from a cut ñ decodes
  // as Ã. Byte 81 has no character there and becomes U+FFFD. The mark's literal is split from the
  // text because C and a are hex digits and would extend the last escape.
  const Case cases[] = {
      {"empty", "", TextEncoding::kUtf8, ""},
      {"plain ASCII", "Hola\r\n", TextEncoding::kUtf8, "Hola\r\n"},
      {"UTF-8", "Castaño\r\n", TextEncoding::kUtf8, "Castaño\r\n"},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "Castaño",
       TextEncoding::kUtf8WithMark, "Castaño"},
      {"Windows-1252", "Casta\xF1o \x80 \x93x\x94", TextEncoding::kWindows1252, "Castaño € “x”"},
      {"an undefined Windows-1252 byte", "a\x81z", TextEncoding::kWindows1252, "a\xEF\xBF\xBDz"},
      {"UTF-8 cut short", "Casta\xC3", TextEncoding::kWindows1252, "CastaÃ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(detect_encoding(c.bytes), c.encoding);
    EXPECT_EQ(decode_text(c.bytes, detect_encoding(c.bytes)), c.text);
  }
}

TEST(TextEncoding, TextsAreWrittenInTheFilesEncoding) {
  struct Case {
    const char* name;
    TextEncoding encoding;
    std::string text;
    std::string bytes;
    bool approximated;
  };
  // approximated covers both nearest letters and question marks. In Dvořák only the ř is replaced;
  // á exists in Windows-1252 and stays, as E1. No mark is written for kUtf8WithMark, so the caller
  // has to supply it.
  const Case cases[] = {
      {"UTF-8", TextEncoding::kUtf8, "Castaño Łukasz 中", "Castaño Łukasz 中", false},
      {"UTF-8 gets no second mark", TextEncoding::kUtf8WithMark, "Peña", "Peña", false},
      {"Windows-1252 holds ñ, € and quotes", TextEncoding::kWindows1252, "Castaño € “Ñ”",
       "Casta\xF1o \x80 \x93\xD1\x94", false},
      {"nearest letters for what it lacks", TextEncoding::kWindows1252, "Łukasz Dvořák Şahin",
       "Lukasz Dvor\xE1k Sahin", true},
      {"a question mark where there is none", TextEncoding::kWindows1252, "Li 中 Ω", "Li ? ?",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EncodedText encoded = encode_text(c.text, c.encoding);
    EXPECT_EQ(encoded.bytes, c.bytes);
    EXPECT_EQ(encoded.approximated, c.approximated);
  }
}

// The nearest letters do not depend on the locale the program runs in.
TEST(TextEncoding, NearestLettersAreTheSameInAnyLocale) {
  const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t{});
  ASSERT_NE(plain, locale_t{});
  // Changes the locale of this thread only. It is put back before the new one is freed, because a
  // locale in use must not be freed.
  const locale_t before = ::uselocale(plain);
  const EncodedText encoded = encode_text("Łukasz", TextEncoding::kWindows1252);
  ::uselocale(before);
  ::freelocale(plain);
  EXPECT_EQ(encoded.bytes, "Lukasz");
}

}  // namespace
}  // namespace rt
