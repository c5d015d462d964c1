/*
 * Scores how well a query fits a text by splitting the query at separators and searching the text
 * for each word. Match works on its own copies of both strings, and the options it reads are
 * atomics, so matches may run on several threads at once. One missing word makes the whole score
 * 0.
 */
#include "platform/appkit/fuzzy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/text.h"

namespace appkit {
namespace {

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '.' || c == ';' || c == ':' || c == '-' ||
         c == '/' || c == '(' || c == ')';
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_separator(text[i])) {
      ++i;
    }
    const std::size_t start = i;
    while (i < text.size() && !is_separator(text[i])) {
      ++i;
    }
    if (i > start) {
      out.push_back(text.substr(start, i - start));
    }
  }
  return out;
}

// Position of `word` in `text` from `from`, as a whole word when asked.
std::size_t find_word(std::string_view text, std::string_view word, std::size_t from, bool whole) {
  // A rejected hit moves the search on by one character, so a later whole-word occurrence is still
  // found: "art" in "cart art" matches at 5.
  for (std::size_t at = text.find(word, from); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    if (!whole) {
      return at;
    }
    const bool starts = at == 0 || is_separator(text[at - 1]);
    const std::size_t end = at + word.size();
    const bool ends = end == text.size() || is_separator(text[end]);
    if (starts && ends) {
      return at;
    }
  }
  return std::string_view::npos;
}

}  // namespace

void FuzzyClass::Init() {
  ignore_case_ = false;
  whole_words_ = false;
}

void FuzzyClass::Kill() {
  Init();
}

void FuzzyClass::SetOption(int option, int value) {
  if (option == kIgnoreCase) {
    ignore_case_ = value != 0;
  } else if (option == kWholeWords) {
    whole_words_ = value != 0;
  }
}

int FuzzyClass::GetOption(int option) const {
  if (option == kIgnoreCase) {
    return ignore_case_ ? 1 : 0;
  }
  if (option == kWholeWords) {
    return whole_words_ ? 1 : 0;
  }
  return 0;
}

int FuzzyClass::Match(std::string_view text, std::string_view query) const {
  std::string t{rt::clip(text)};
  std::string q{rt::clip(query)};
  if (ignore_case_) {
    t = rt::upper(t);
    q = rt::upper(q);
  }
  // Read once, so an option changed during the match cannot apply to only some of the words.
  const bool whole = whole_words_;
  const auto query_words = words(q);
  // Tested before equality: a query of blanks or separators alone scores 0, even against an
  // identical text.
  if (query_words.empty()) {
    return 0;
  }
  if (t == q) {
    return 100;
  }
  // Every query word must be found; words found in the query's order and
  // covering more of the text rank higher.
  std::size_t matched_chars = 0;
  std::size_t from = 0;
  bool in_order = true;
  for (const auto word : query_words) {
    std::size_t at = find_word(t, word, from, whole);
    if (at == std::string_view::npos) {
      in_order = false;
      // Not found after the previous word, so the search restarts from the beginning; the match
      // stands but loses the order bonus.
      at = find_word(t, word, 0, whole);
      if (at == std::string_view::npos) {
        return 0;
      }
    }
    matched_chars += word.size();
    from = at + word.size();
  }
  // For "red apple pie" and the query "apple pie", 8 matched characters of 13 give 8 * 80 / 13 =
  // 49, and the score is 10 + 10 + 49 = 69. Repeated query words count again, so the sum can pass
  // 99; the cap keeps 100 for equal texts.
  const int coverage = static_cast<int>(matched_chars * 80 / std::max<std::size_t>(t.size(), 1));
  return std::min(99, 10 + (in_order ? 10 : 0) + coverage);
}

}  // namespace appkit
