/*
 * Checks how text typed into a search becomes an SQLite FTS5 expression and a PostgreSQL tsquery.
 * ParseSearch splits the text into terms, and both writers work from the same SearchQuery, so each
 * case pairs the two results. No database is opened; the expressions are compared as strings.
 */
#include "platform/data/search_terms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A word typed without quotes matches as a prefix, a quoted phrase as it stands, and a leading
// minus excludes: pago -duplicado gives NOT in FTS5 and & ! in the tsquery.
struct Case {
  const char* typed;
  const char* fts5;
  const char* tsquery;
};

// What staff type, and what each engine is asked: every word quoted, so
// nothing typed is read as an operator of either engine.
const Case kCases[] = {
    {"instalacion", R"(("instalacion"*))", "'instalacion':*"},
    {"Instalación  factur", R"(("Instalación"* AND "factur"*))", "'Instalación':* & 'factur':*"},
    {R"("no pago")", R"(("no pago"))", "('no' <-> 'pago')"},
    {"pago -duplicado", R"(("pago"*) NOT "duplicado"*)", "'pago':* & !'duplicado':*"},
    {R"(pago -"doble cobro")", R"(("pago"*) NOT "doble cobro")",
     "'pago':* & !('doble' <-> 'cobro')"},
    {"e-mail", R"(("e mail"*))", "('e' <-> 'mail':*)"},
    {R"("sin cerrar)", R"(("sin cerrar"))", "('sin' <-> 'cerrar')"},
    {"NEAR(a b) OR c:d *", R"(("NEAR a"* AND "b"* AND "OR"* AND "c d"*))",
     "('NEAR' <-> 'a':*) & 'b':* & 'OR':* & ('c' <-> 'd':*)"},
    {"' OR 1=1 --", R"(("OR"* AND "1 1"*))", "'OR':* & ('1' <-> '1':*)"},
    {"¿cómo?", R"(("cómo"*))", "'cómo':*"},
};

TEST(SearchTerms, TypedTextBecomesQuotedTermsForBothEngines) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    const data::SearchQuery query = data::ParseSearch(c.typed);
    EXPECT_TRUE(query.Searchable());
    EXPECT_EQ(data::Fts5Expression(query), c.fts5);
    EXPECT_EQ(data::TsQueryExpression(query), c.tsquery);
  }
}

TEST(SearchTerms, NothingToLookForWhenOnlyExclusionsOrPunctuation) {
  // NOT in FTS5 needs an operand on its left, so exclusions alone make no query.
  for (const char* typed : {"", "   ", "-", "-pago", "\"", "* : -", "-\"a b\"", "¿¡«»"}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(data::ParseSearch(typed).Searchable());
  }
}

TEST(SearchTerms, TheWantedTermsAloneLeaveTheExclusionsOut) {
  EXPECT_EQ(data::TsQueryExpression(data::ParseSearch("a -b \"c d\""), data::TermsTaken::kWanted),
            "'a':* & ('c' <-> 'd')");
}

TEST(SearchTerms, AColumnLimitsTheWholeExpression) {
  // The outer parentheses keep the excluded term under the column filter too.
  EXPECT_EQ(data::Fts5Expression(data::ParseSearch("a -b"), "PUBLICO"),
            R"({PUBLICO} : (("a"*) NOT "b"*))");
}

TEST(SearchTerms, KeepsAtMostTheFirstTerms) {
  std::string typed;
  // Words count from 0, so the last one kept is kMaxSearchTerms - 1 and the five after it are
  // dropped.
  for (std::size_t i = 0; i < data::kMaxSearchTerms + 5; ++i) {
    typed += "w" + std::to_string(i) + " ";
  }
  const data::SearchQuery query = data::ParseSearch(typed);
  ASSERT_EQ(query.terms.size(), data::kMaxSearchTerms);
  EXPECT_EQ(query.terms.back().words.front(), "w" + std::to_string(data::kMaxSearchTerms - 1));
}

}  // namespace
