#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace data {

// What a user typed into a search box, as terms every engine's full-text
// index understands the same way. Words are split where the indexes split
// them (anything but letters and digits), so a typed "e-mail" is the two
// words "e" "mail" next to each other. Nothing typed is ever syntax: quotes
// left open, stray operators, "*", ":" or "NEAR" are only text.
struct SearchTerm {
  // The words, in order; more than one must stand next to each other.
  std::vector<std::string> words;
  // A typed word also matches the longer words it begins; a quoted phrase
  // matches only its own words.
  bool prefix = true;
  // Written with a leading minus: rows holding it are left out.
  bool excluded = false;
  friend bool operator==(const SearchTerm&, const SearchTerm&) = default;
};

struct SearchQuery {
  std::vector<SearchTerm> terms;

  // At least one term that is not excluded: otherwise there is nothing to
  // look for.
  bool Searchable() const;
};

// At most this many terms are kept; the rest of the text is left out.
inline constexpr std::size_t kMaxSearchTerms = 32;

// Reads the text: "quoted text" is a phrase (to the end when the quote is
// left open), a leading "-" excludes the word or phrase after it, anything
// else is a word matched by its prefix.
SearchQuery ParseSearch(std::string_view text);

// The query as an FTS5 MATCH expression, limited to `column` when one is
// given. Each word is quoted, so no word is read as an operator.
std::string Fts5Expression(const SearchQuery& query, std::string_view column = {});

// The query as PostgreSQL tsquery text for to_tsquery(); each word quoted.
// kWanted leaves the excluded terms out.
enum class TermsTaken { kAll, kWanted };
std::string TsQueryExpression(const SearchQuery& query, TermsTaken taken = TermsTaken::kAll);

// A word as both indexes compare it: lower case, the accents of Latin letters
// removed ("Ñandú" → "nandu").
std::string FoldWord(std::string_view word);

// Up to `words` blank-separated pieces of `text` around its first piece that
// holds a wanted word of `query`, each such piece between « and », with "…"
// where text was left out; the text's beginning when nothing matches. Both
// engines' results get their snippets from here, so they read the same.
std::string MarkedSnippet(std::string_view text, const SearchQuery& query, std::size_t words = 16);

}  // namespace data
