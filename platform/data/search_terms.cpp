/*
 * Turns typed search text into terms, writes them as an FTS5 or a PostgreSQL tsquery expression,
 * and cuts snippets with the matching pieces marked. ParseSearch cuts the text at blanks and
 * quotes, and AddTerm splits each cut into words with WordsOf. Matches splits the shown text with
 * the same function, so both sides agree on where a word ends. The expression writers put quotes
 * round words without escaping them: both kinds of ASCII quote are separators, so no word from
 * ParseSearch can hold one.
 */
#include "platform/data/search_terms.h"

#include <algorithm>
#include <array>
#include <cstddef>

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
  // Plain char may be signed: without the cast, bytes of accented letters could be negative and
  // pass the ASCII test below.
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) {
    return AsciiWordChar(static_cast<char>(c)) ? 0 : 1;
  }
  for (std::string_view separator : kWideSeparators) {
    if (text.substr(at).starts_with(separator)) {
      return separator.size();
    }
  }
  // An accented letter comes here once per byte, and WordsOf adds each byte to the word in turn.
  return 0;
}

std::vector<std::string> WordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t separator = SeparatorAt(text, at); separator != 0) {
      // Separators in a row, or at the start, add no empty word.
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

// The limit counts stored terms, so text of punctuation alone takes no place. A typed e-mail
// becomes one term of two words, not two terms.
void AddTerm(SearchQuery& query, std::string_view text, bool phrase, bool excluded) {
  if (query.terms.size() >= kMaxSearchTerms) {
    return;
  }
  std::vector<std::string> words = WordsOf(text);
  if (!words.empty()) {
    query.terms.push_back({std::move(words), !phrase, excluded});
  }
}

// FTS5 applies a star after the closing quote to the last word only: a typed e-mail gives "e
// mail"*.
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
  // The parentheses let a leading "!" negate the whole phrase; without them it would bind to the
  // first word alone.
  return term.words.size() > 1 ? "(" + out + ")" : out;
}

// U+00C0 to U+00FF: each letter with an accent as its plain letter in lower
// case; '*' keeps the character as it is (Æ, Ø, ß, × …), as the indexes do.
constexpr std::string_view kLatin1Letters =
    "aaaaaa*ceeeeiiii*nooooo**uuuuy**aaaaaa*ceeeeiiii*nooooo**uuuuy*y";

// Compares word by word, so a piece holding one word of a phrase matches even when the phrase's
// other words are not beside it.
bool Matches(std::string_view piece, const SearchQuery& query) {
  for (const std::string& word : WordsOf(piece)) {
    const std::string folded = FoldWord(word);
    for (const SearchTerm& term : query.terms) {
      if (term.excluded) {
        continue;
      }
      for (std::size_t i = 0; i < term.words.size(); ++i) {
        const std::string wanted = FoldWord(term.words[i]);
        const bool prefix = term.prefix && i + 1 == term.words.size();
        if (prefix ? folded.starts_with(wanted) : folded == wanted) {
          return true;
        }
      }
    }
  }
  return false;
}

// The pieces are views into `text`, which must outlive them.
std::vector<std::string_view> PiecesOf(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsSpace(text[at])) {
      ++at;
    }
    std::size_t end = at;
    while (end < text.size() && !IsSpace(text[end])) {
      ++end;
    }
    if (end > at) {
      pieces.push_back(text.substr(at, end - at));
    }
    at = end;
  }
  return pieces;
}

}  // namespace

std::string FoldWord(std::string_view word) {
  std::string out;
  out.reserve(word.size());
  for (std::size_t at = 0; at < word.size(); ++at) {
    const auto c = static_cast<unsigned char>(word[at]);
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else if ((c == 0xC3) && at + 1 < word.size()) {
      const auto next = static_cast<unsigned char>(word[at + 1]);
      // A byte that cannot continue a character gets the table's size as its index, which fails
      // the next test before the table is read. "Ñ" is C3 91, so index 17, "n".
      const std::size_t index = next >= 0x80 && next <= 0xBF ? next - 0x80 : kLatin1Letters.size();
      if (index < kLatin1Letters.size() && kLatin1Letters[index] != '*') {
        out += kLatin1Letters[index];
        ++at;
      } else {
        // Copies the first byte only; the next round copies the second unchanged.
        out += word[at];
      }
    } else {
      out += word[at];
    }
  }
  return out;
}

std::string MarkedSnippet(std::string_view text, const SearchQuery& query, std::size_t words) {
  const std::vector<std::string_view> pieces = PiecesOf(text);
  std::vector<bool> marked(pieces.size());
  std::size_t first = pieces.size();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    marked[i] = Matches(pieces[i], query);
    if (marked[i] && first == pieces.size()) {
      first = i;
    }
  }
  // A quarter of the snippet goes before the first match: with 16 words and a match at piece 10,
  // it runs from 6 up to 22.
  const std::size_t lead = words / 4;
  std::size_t from = first == pieces.size() || first < lead ? 0 : first - lead;
  const std::size_t to = std::min(pieces.size(), from + words);
  // Near the end the start moves back to fill the snippet: 20 pieces with a match at 18 give 14 to
  // 20, then 4 to 20. A text shorter than `words` starts at 0, which also keeps the unsigned
  // subtraction from wrapping.
  from = to >= words ? std::min(from, to - words) : 0;
  std::string out = from > 0 ? "…" : "";
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) {
      out += ' ';
    }
    if (marked[i]) {
      out += "«" + std::string{pieces[i]} + "»";
    } else {
      out += pieces[i];
    }
  }
  if (to < pieces.size()) {
    out += "…";
  }
  return out;
}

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
      // A minus standing alone excludes nothing and is dropped.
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
    // Stopping at a quote lets a phrase begin right after a word with no blank between.
    while (end < text.size() && !IsSpace(text[end]) && text[end] != '"') {
      ++end;
    }
    AddTerm(query, text.substr(at, end - at), false, excluded);
    at = end;
  }
  return query;
}

// FTS5 has NOT only between two operands, so excluded terms are gathered apart and put after the
// wanted ones: casa -"dos pisos" gives ("casa"*) NOT "dos pisos". Needs a wanted term, which
// Searchable() tells; without one the parentheses are empty.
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

// "!" needs no left operand, so terms keep their typed order: casa -"dos pisos" gives 'casa':* &
// !('dos' <-> 'pisos'). The result is empty when no term is taken.
std::string TsQueryExpression(const SearchQuery& query, TermsTaken taken) {
  std::string out;
  for (const SearchTerm& term : query.terms) {
    if (term.excluded && taken == TermsTaken::kWanted) {
      continue;
    }
    if (!out.empty()) {
      out += " & ";
    }
    out += (term.excluded ? "!" : "") + QuotedTs(term);
  }
  return out;
}

}  // namespace data
