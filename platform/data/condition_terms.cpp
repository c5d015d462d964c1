/*
 * Splits an SQL condition at its outer ANDs in one left-to-right scan, skipping quoted text and
 * counting brackets, and then looks for a clause among the trimmed parts. Whatever the scan cannot
 * split reliably gives no parts at all, so has_conjunct answers false.
 */
#include "platform/data/condition_terms.h"

#include <cctype>
#include <vector>

#include "platform/data/names.h"

namespace data {
namespace {

bool is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// The parts AND joins at the outer level; empty when the condition cannot be
// taken apart safely.
std::vector<std::string_view> outer_conjuncts(std::string_view condition) {
  std::vector<std::string_view> parts;
  int depth = 0;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < condition.size()) {
    const char c = condition[i];
    if (c == '\'' || c == '"') {
      // A doubled quote inside is the quote itself.
      std::size_t end = i + 1;
      // In 'O''B' the search stops at the doubled quote, steps over both characters and goes on to
      // the last one. Words inside quotes therefore never count as AND or OR.
      for (;; ++end) {
        end = condition.find(c, end);
        if (end == std::string_view::npos) {
          return {};
        }
        if (end + 1 < condition.size() && condition[end + 1] == c) {
          ++end;
          continue;
        }
        break;
      }
      i = end + 1;
      continue;
    }
    if (condition.substr(i, 2) == "--" || condition.substr(i, 2) == "/*") {
      return {};
    }
    if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      if (--depth < 0) {
        return {};
      }
    } else if (depth == 0 && is_word_char(c) && (i == 0 || !is_word_char(condition[i - 1]))) {
      // Takes the whole word, so ORDER is not read as OR. In "A = 1 AND (B = 2 OR C = 3)" the OR
      // lies at depth 1 and is ignored, leaving two parts.
      std::size_t end = i;
      while (end < condition.size() && is_word_char(condition[end])) {
        ++end;
      }
      const std::string_view word = condition.substr(i, end - i);
      // Under OR a row can pass without meeting a given part, and the AND of a BETWEEN joins the
      // range's ends, not two conditions.
      if (detail::iequal(word, "OR") || detail::iequal(word, "BETWEEN") ||
          detail::iequal(word, "CASE")) {
        return {};
      }
      if (detail::iequal(word, "AND")) {
        parts.push_back(condition.substr(start, i - start));
        start = end;
      }
      i = end;
      continue;
    }
    ++i;
  }
  if (depth != 0) {
    return {};
  }
  parts.push_back(condition.substr(start));
  return parts;
}

}  // namespace

bool has_conjunct(std::string_view condition, std::string_view clause) {
  clause = trimmed(clause);
  // An empty condition yields one blank part, which an empty clause would otherwise match.
  if (clause.empty()) {
    return false;
  }
  for (std::string_view part : outer_conjuncts(condition)) {
    // Letter case and inner spacing count: "A=1" does not match "A = 1", and the answer is then
    // false.
    if (trimmed(part) == clause) {
      return true;
    }
  }
  return false;
}

}  // namespace data
