#include "platform/data/search_terms.h"

#include <algorithm>
#include <array>

namespace data {
namespace {

// Punctuation outside ASCII that Spanish text uses between words; any other
// character outside ASCII is taken as part of a word (accented letters, ñ).
constexpr std::array<std::string_view, 14> kWideSeparators = {
    "¿", "¡", "«", "»", "“", "”", "‘", "’", "…", "–", "—", "·", "\u00a0", "€"};

bool AsciiWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The length of a separator at `at`, or 0 when a word character stands there.
std::size_t SeparatorAt(std::string_view text, std::size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) {
    return AsciiWordChar(static_cast<char>(c)) ? 0 : 1;
  }
  for (std::string_view separator : kWideSeparators) {
    if (text.substr(at).starts_with(separator)) {
      return separator.size();
    }
  }
  return 0;
}

std::vector<std::string> WordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t separator = SeparatorAt(text, at); separator != 0) {
      if (!word.empty()) {
        words.push_back(std::move(word));
        word.clear();
      }
      at += separator;
    } else {
      word += text[at++];
    }
  }
  if (!word.empty()) {
    words.push_back(std::move(word));
  }
  return words;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void AddTerm(SearchQuery& query, std::string_view text, bool phrase, bool excluded) {
  if (query.terms.size() >= kMaxSearchTerms) {
    return;
  }
  std::vector<std::string> words = WordsOf(text);
  if (!words.empty()) {
    query.terms.push_back({std::move(words), !phrase, excluded});
  }
}

std::string QuotedFts5(const SearchTerm& term) {
  std::string out = "\"";
  for (std::size_t i = 0; i < term.words.size(); ++i) {
    out += (i ? " " : "") + term.words[i];
  }
  out += "\"";
  return term.prefix ? out + "*" : out;
}

std::string QuotedTs(const SearchTerm& term) {
  std::string out;
  for (std::size_t i = 0; i < term.words.size(); ++i) {
    out += (i ? " <-> '" : "'") + term.words[i] + "'";
    if (term.prefix && i + 1 == term.words.size()) {
      out += ":*";
    }
  }
  return term.words.size() > 1 ? "(" + out + ")" : out;
}

}  // namespace

bool SearchQuery::Searchable() const {
  return std::any_of(terms.begin(), terms.end(), [](const SearchTerm& t) { return !t.excluded; });
}

SearchQuery ParseSearch(std::string_view text) {
  SearchQuery query;
  std::size_t at = 0;
  while (at < text.size()) {
    if (IsSpace(text[at])) {
      ++at;
      continue;
    }
    bool excluded = false;
    if (text[at] == '-') {
      excluded = true;
      ++at;
      if (at == text.size() || IsSpace(text[at])) {
        continue;
      }
    }
    if (text[at] == '"') {
      const std::size_t close = text.find('"', at + 1);
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      AddTerm(query, text.substr(at + 1, end - at - 1), true, excluded);
      at = close == std::string_view::npos ? text.size() : close + 1;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !IsSpace(text[end]) && text[end] != '"') {
      ++end;
    }
    AddTerm(query, text.substr(at, end - at), false, excluded);
    at = end;
  }
  return query;
}

std::string Fts5Expression(const SearchQuery& query, std::string_view column) {
  std::string wanted;
  std::string unwanted;
  for (const SearchTerm& term : query.terms) {
    if (term.excluded) {
      unwanted += " NOT " + QuotedFts5(term);
    } else {
      wanted += (wanted.empty() ? "" : " AND ") + QuotedFts5(term);
    }
  }
  std::string expression = "(" + wanted + ")" + unwanted;
  if (column.empty()) {
    return expression;
  }
  return "{" + std::string{column} + "} : (" + expression + ")";
}

std::string TsQueryExpression(const SearchQuery& query) {
  std::string out;
  for (const SearchTerm& term : query.terms) {
    if (!out.empty()) {
      out += " & ";
    }
    out += (term.excluded ? "!" : "") + QuotedTs(term);
  }
  return out;
}

}  // namespace data
