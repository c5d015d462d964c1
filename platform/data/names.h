#pragma once

#include <string>
#include <string_view>

namespace data::detail {

// Labels, prefixes and columns compare without regard to ASCII case, as the
// dictionary's names and PostgreSQL's folded column names require, whatever
// the process's locale: other bytes stay as they are.
inline char upper_ascii_char(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper_ascii_char(a[i]) != upper_ascii_char(b[i])) {
      return false;
    }
  }
  return true;
}

inline std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    c = upper_ascii_char(c);
  }
  return out;
}

}  // namespace data::detail
