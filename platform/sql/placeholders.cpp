/*
 * Rewrites each `?` parameter of a SQL text as `$1`, `$2` and so on in one left-to-right pass,
 * copying quoted parts and comments whole so that a `?` inside them stays as it is.
 */
#include <string>

#include "platform/sql/engines.h"

namespace sqldb::detail {

std::string numbered_parameters(std::string_view sql, int& count) {
  std::string out;
  out.reserve(sql.size() + 16);
  count = 0;
  std::size_t i = 0;
  const auto copy_until = [&](std::string_view end) {
    const auto stop = sql.find(end, i);
    // Without a terminator, as for a `--` comment on the last line, the rest is copied.
    const std::size_t last = stop == std::string_view::npos ? sql.size() : stop + end.size();
    out.append(sql.substr(i, last - i));
    i = last;
  };
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // A doubled quote inside is an escaped quote: the scan simply resumes.
      const auto stop = sql.find(c, i + 1);
      const std::size_t last = stop == std::string_view::npos ? sql.size() : stop + 1;
      out.append(sql.substr(i, last - i));
      i = last;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      copy_until("\n");
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      copy_until("*/");
    } else if (c == '?') {
      out += '$';
      // Numbers start at 1: `a = ? AND b = '?'` becomes `a = $1 AND b = '?'`, with count 1.
      out += std::to_string(++count);
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace sqldb::detail
