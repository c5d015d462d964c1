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
  std::size_t seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (!is_continuation(static_cast<unsigned char>(utf8[i]))) {
      if (seen == chars) {
        return utf8.substr(0, i);
      }
      ++seen;
    }
  }
  return utf8;
}

std::string_view clip(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

bool is_blank(std::string_view text) {
  return clip(text).empty();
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

}  // namespace rt
