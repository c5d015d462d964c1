/*
 * Pins down the text rules a mail message is built from: character conversion, line ends, base64,
 * encoded header words, quoted-printable bodies and address lists. Short inputs are compared with
 * exact output, while long ones are split back into lines to check length limits. The functions
 * are called directly on strings, and the tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "suite/vlx70/mail_address.h"
#include "suite/vlx70/mail_encoding.h"

namespace {

TEST(MailEncoding, FileTextBecomesUtf8) {
  // Text that is already UTF-8 stays as it is and a leading byte order mark is removed. Other
  // bytes are read as Windows-1252, where 0x81 has no character and becomes U+FFFD, written EF BF
  // BD.
  EXPECT_EQ(vlx::text_as_utf8("Atención"), "Atención");
  EXPECT_EQ(vlx::text_as_utf8("\xEF\xBB\xBFhola"), "hola");
  // Windows-1252: o with acute, euro sign, left double quote, an undefined byte.
  EXPECT_EQ(vlx::text_as_utf8("Atenci\xF3n \x80 \x93x\x81"), "Atención € “x\xEF\xBF\xBD");
}

TEST(MailEncoding, LinesEndInCrLf) {
  // A lone LF, a CR LF pair and a lone CR each count as one break, so the pair must not turn into
  // two.
  EXPECT_EQ(vlx::with_crlf_lines("a\nb\r\nc\rd\r"), "a\r\nb\r\nc\r\nd\r\n");
}

TEST(MailEncoding, Base64) {
  EXPECT_EQ(vlx::base64(""), "");
  EXPECT_EQ(vlx::base64("f"), "Zg==");
  EXPECT_EQ(vlx::base64("fo"), "Zm8=");
  EXPECT_EQ(vlx::base64("foo"), "Zm9v");
  EXPECT_EQ(vlx::base64("foobar"), "Zm9vYmFy");
  // The standard alphabet's last two digits, and no line breaks however long.
  EXPECT_EQ(vlx::base64(std::string("\x00\xfb\xff\xfe", 4)), "APv//g==");
  const std::string encoded = vlx::base64(std::string(300, 'x'));
  // 300 bytes make 100 groups of three, and each group becomes four digits.
  EXPECT_EQ(encoded.size(), 400u);
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
}

TEST(MailEncoding, HeaderWordsStayShortAndWhole) {
  EXPECT_EQ(vlx::encode_header_text("Re. Error Asignacion 1520", 7), "Re. Error Asignacion 1520");
  EXPECT_EQ(vlx::encode_header_text("Año", 7), "=?UTF-8?B?QcOxbw==?=");
  // A text that only looks like an encoded word must not be read as one.
  EXPECT_EQ(vlx::encode_header_text("=?x?=", 7).rfind("=?UTF-8?B?", 0), 0u);
  std::string long_text;
  // Sixty rounds of two 2-byte letters make 240 bytes, or 320 base64 digits. The frame
  // "=?UTF-8?B?" and "?=" takes 12 of the 75 characters allowed, leaving 63, so the text has to be
  // spread over several words.
  for (int i = 0; i < 60; ++i) {
    long_text += "ñá";
  }
  const std::string encoded = vlx::encode_header_text(long_text, 7);
  std::size_t start = 0;
  while (start < encoded.size()) {
    // Words are separated by CR LF and a space, three characters that end + 3 skips. For the last
    // word npos goes to substr as the length, which takes the rest.
    auto end = encoded.find("\r\n ", start);
    const auto word = encoded.substr(start, end == std::string::npos ? end : end - start);
    SCOPED_TRACE(word);
    EXPECT_LE(word.size(), 75u);
    EXPECT_TRUE(word.starts_with("=?UTF-8?B?") && word.ends_with("?="));
    start = end == std::string::npos ? encoded.size() : end + 3;
  }
}

TEST(MailEncoding, QuotedPrintableLines) {
  // The equals sign is the escape character and must itself be escaped. A dot at the start of a
  // line is encoded because SMTP gives it a meaning, and a space at the end because it may be lost
  // in transport.
  EXPECT_EQ(vlx::quoted_printable("a=b\r\n.dot\r\nend \r\n"), "a=3Db\r\n=2Edot\r\nend=20\r\n");
  EXPECT_EQ(vlx::quoted_printable("Atención"), "Atenci=C3=B3n");
  const std::string long_line(200, 'x');
  const std::string encoded = vlx::quoted_printable(long_line);
  std::size_t start = 0;
  std::string joined;
  while (start < encoded.size()) {
    auto end = encoded.find("\r\n", start);
    const auto line = encoded.substr(start, end == std::string::npos ? end : end - start);
    EXPECT_LE(line.size(), 76u);
    // A final "=" marks a soft break that is not part of the text. Dropping it is unambiguous here
    // because the input holds nothing but x.
    joined += line.ends_with('=') ? line.substr(0, line.size() - 1) : line;
    start = end == std::string::npos ? encoded.size() : end + 2;
  }
  EXPECT_EQ(joined, long_line);
}

struct AddressCase {
  std::string text;
  std::vector<std::string> addresses;  // empty: refused
};

TEST(MailAddress, ListsAreParsedAndInjectionRefused) {
  // Both separators work and a trailing one adds no entry. Line breaks are refused because they
  // could start a new header or SMTP command. A quoted name is refused on input even though
  // header_mailbox writes that form.
  const AddressCase cases[] = {
      {"ana@cliente.com", {"ana@cliente.com"}},
      {" ana@cliente.com ; luis@x.org,", {"ana@cliente.com", "luis@x.org"}},
      {"Ana Pérez <ana@cliente.com>", {"ana@cliente.com"}},
      {"ana@cliente.com\r\nBcc: robo@x.com", {}},
      {"ana@cliente.com\nX: y", {}},
      {"ana@cliente.com>\r\nRCPT TO:<x@y>", {}},
      {"sin-arroba", {}},
      {"a@@b", {}},
      {"a b@c.com", {}},
      {"<ana@cliente.com", {}},
      {"Ana <ana@cliente.com", {}},
      {"\"Ana\" <ana@cliente.com>", {}},
      {".ana@cliente.com", {}},
      {"ana@cliente..com", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto list = vlx::parse_address_list(c.text);
    std::vector<std::string> got;
    for (const auto& mailbox : list.addresses) {
      got.push_back(mailbox.address);
    }
    // For a refused text just the error is checked; whatever addresses the list may hold are not
    // compared.
    if (c.addresses.empty()) {
      EXPECT_FALSE(list.error.empty());
    } else {
      EXPECT_EQ(list.error, "");
      EXPECT_EQ(got, c.addresses);
    }
  }
}

TEST(MailAddress, HeaderFormQuotesOrEncodesTheName) {
  // An empty name gives the bare address, a name with dots needs quotes, and a name outside ASCII
  // becomes an encoded word without quotes.
  EXPECT_EQ(vlx::header_mailbox({"", "a@b.com"}), "a@b.com");
  EXPECT_EQ(vlx::header_mailbox({"Soporte S.A.", "a@b.com"}), "\"Soporte S.A.\" <a@b.com>");
  EXPECT_EQ(vlx::header_mailbox({"Año", "a@b.com"}), "=?UTF-8?B?QcOxbw==?= <a@b.com>");
}

}  // namespace
