/*
 * Measures, cuts and upper-cases UTF-8 by looking at its bytes, without decoding code points. A
 * byte of the form 10xxxxxx continues a character, so characters are counted by their other bytes.
 * Only utf8_sequence_length() checks that the bytes are well formed. Views returned here point
 * into the caller's text and hold only as long as it does.
 */
#include "platform/runtime/text.h"

#include <cstdint>

namespace rt {
namespace {

bool is_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

std::size_t char_count(std::string_view utf8) {
  std::size_t count = 0;
  for (unsigned char c : utf8) {
    if (!is_continuation(c)) {
      ++count;
    }
  }
  return count;
}

std::string_view cut(std::string_view utf8, std::size_t chars) {
  // No more bytes than characters allowed: nothing to count.
  if (utf8.size() <= chars) {
    return utf8;
  }
  std::size_t seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (!is_continuation(static_cast<unsigned char>(utf8[i]))) {
      // Cutting "ñandú" to 2: ñ takes bytes 0 and 1, a byte 2, and n at byte 3 finds `seen` at 2,
      // so three bytes remain.
      if (seen == chars) {
        return utf8.substr(0, i);
      }
      ++seen;
    }
  }
  // Reached when only the bytes exceed the limit, as with "ññ" and 3: four bytes, two characters.
  return utf8;
}

std::string_view clip(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

bool is_blank(std::string_view text) {
  return clip(text).empty();
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string upper(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 'a' && c <= 'z') {
      out.push_back(static_cast<char>(c - 'a' + 'A'));
      continue;
    }
    // Latin-1 supplement lower-case letters U+00E0..U+00FE (but not U+00F7, the
    // division sign) map to U+00C0..U+00DE: in UTF-8 that is C3 A0..BE -> C3 80..9E.
    if (c == 0xC3 && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      // ñ (C3 B1) becomes Ñ (C3 91). ÿ (C3 BF) stays, as its capital lies outside Latin-1.
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) {
        out.push_back(static_cast<char>(c));
        out.push_back(static_cast<char>(next - 0x20));
        ++i;
        continue;
      }
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// `at` must be below the size, since the lead byte is read unchecked.
std::size_t utf8_sequence_length(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The second byte's range narrows for some leads: E0 80 would be overlong, and ED A0 would
    // begin a surrogate.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // The size is tested first, so the second byte is read only when it exists.
  if (at + length > s.size() || byte(at + 1) < low || byte(at + 1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      return 0;
    }
  }
  return length;
}

}  // namespace rt
