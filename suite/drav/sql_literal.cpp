/*
 * Builds SQL literal text from a value: text is copied one UTF-8 sequence at a time between two
 * quotes, and a double goes through to_chars, whose output does not depend on the locale.
 */
#include "suite/drav/sql_literal.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/runtime/text.h"

namespace drav {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string FNSQLFMT(std::string_view text) {
  std::string literal;
  literal.reserve(text.size() + 2);
  literal.push_back('\'');
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\0') {
      ++i;
      continue;
    }
    if (c == '\'') {
      literal += "''";
      ++i;
      continue;
    }
    const std::size_t length = rt::utf8_sequence_length(text, i);
    if (length == 0) {
      // Only the one bad byte is skipped, so decoding resumes right after it: the bytes a, FF, b
      // come out as a, U+FFFD, b.
      literal += kReplacement;
      ++i;
      continue;
    }
    literal.append(text.substr(i, length));
    i += length;
  }
  literal.push_back('\'');
  return literal;
}

std::string FNSQLFMT(double number) {
  if (!std::isfinite(number)) {
    return "NULL";
  }
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
  return std::string(buffer.data(), ec == std::errc{} ? end : buffer.data());
}

}  // namespace drav
