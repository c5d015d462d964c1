#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace drav {

// An SQL literal to append after "=" in a condition, valid on SQLite and on
// PostgreSQL (standard-conforming strings). Texts become one quoted literal with
// every quote doubled, so nothing in the value can end the literal: a NUL (which
// neither engine can hold in a text) is dropped and a byte that is not UTF-8 becomes
// U+FFFD, so the statement is always valid text for the server.
std::string FNSQLFMT(std::string_view text);
inline std::string FNSQLFMT(const char* text) {
  return FNSQLFMT(std::string_view{text});
}

// Numbers are written as plain digits (a minus sign when negative).
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string FNSQLFMT(T number) {
  return std::to_string(number);
}

// The shortest text that reads back as the same double; a value that is not finite
// has no SQL number and gives NULL, which no "=" matches.
std::string FNSQLFMT(double number);

}  // namespace drav
