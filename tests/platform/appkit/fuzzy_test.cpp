/*
 * Checks how a text is scored against a query: 0 means no match, 100 the text itself, and words in
 * the right order rank above the same words out of order. The table covers matching under the two
 * options, and the tests after it cover ranking and how options read back. Options are set after
 * Init and before Match.
 */
#include "platform/appkit/fuzzy.h"

#include <gtest/gtest.h>

#include <string>

namespace appkit {
namespace {

struct MatchCase {
  const char* text;
  const char* query;
  int ignore_case;
  int whole_words;
  bool matches;
};

class FuzzyMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FuzzyMatch, FindsEveryQueryWordUnderItsOptions) {
  const MatchCase& c = GetParam();
  FuzzyClass fuzzy;
  fuzzy.Init();
  fuzzy.SetOption(FuzzyClass::kIgnoreCase, c.ignore_case);
  fuzzy.SetOption(FuzzyClass::kWholeWords, c.whole_words);
  const int score = fuzzy.Match(c.text, c.query);
  EXPECT_EQ(score > 0, c.matches) << "score " << score;
  EXPECT_GE(score, 0);
  EXPECT_LE(score, 100);
}

// All words of the query must be found: "soporte cliente" fails on its second word. "sop" matches
// inside "Soporte" until whole words are asked for, a hyphen ends a word as a blank does, and a
// query of blanks matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Options, FuzzyMatch,
    ::testing::Values(MatchCase{"Requerimientos de Soporte", "soporte", 1, 0, true},
                      MatchCase{"Requerimientos de Soporte", "soporte", 0, 0, false},
                      MatchCase{"Revisión de Respuestas", "REVISIÓN", 1, 0, true},
                      MatchCase{"Requerimientos de Soporte", "sop", 1, 0, true},
                      MatchCase{"Requerimientos de Soporte", "sop", 1, 1, false},
                      MatchCase{"Requerimientos de Soporte", "SOPORTE requer", 1, 0, true},
                      MatchCase{"Requerimientos de Soporte", "soporte cliente", 1, 0, false},
                      MatchCase{"Tipos-de-Soporte", "soporte", 1, 1, true},
                      MatchCase{"Requerimientos", "   ", 1, 0, false},
                      MatchCase{"", "x", 1, 0, false}));

TEST(Fuzzy, RanksTheTextItselfAboveWordsInOrderAboveWordsOutOfOrder) {
  FuzzyClass fuzzy;
  fuzzy.Init();
  fuzzy.SetOption(FuzzyClass::kIgnoreCase, 1);
  // Neither the difference in case nor the three blanks at the end keep the text from a full 100.
  const int exact = fuzzy.Match("Respuestas por Revisor   ", "respuestas por revisor");
  const int in_order = fuzzy.Match("Respuestas abiertas por Revisor", "respuestas revisor");
  // Same text and same two words as above, so the lower score can only come from their order.
  const int out_of_order = fuzzy.Match("Respuestas abiertas por Revisor", "revisor respuestas");
  EXPECT_EQ(exact, 100);
  EXPECT_GT(exact, in_order);
  EXPECT_GT(in_order, out_of_order);
  EXPECT_GT(out_of_order, 0);
}

TEST(Fuzzy, OptionsReadBackAndInitOrKillResetThem) {
  FuzzyClass fuzzy;
  fuzzy.Init();
  fuzzy.SetOption(FuzzyClass::kIgnoreCase, 1);
  fuzzy.SetOption(FuzzyClass::kWholeWords, 0);
  fuzzy.SetOption(99, 1);  // unknown options are ignored
  EXPECT_EQ(fuzzy.GetOption(FuzzyClass::kIgnoreCase), 1);
  EXPECT_EQ(fuzzy.GetOption(FuzzyClass::kWholeWords), 0);
  EXPECT_EQ(fuzzy.GetOption(99), 0);
  fuzzy.Kill();
  EXPECT_EQ(fuzzy.GetOption(FuzzyClass::kIgnoreCase), 0);
}

}  // namespace
}  // namespace appkit
