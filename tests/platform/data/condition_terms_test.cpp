/*
 * Checks when a clause counts as an AND-ed part of a condition, by running has_conjunct() over a
 * table of SQL conditions with the answer expected for each.
 */
#include "platform/data/condition_terms.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kClause =
    "NOT EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = A.CODACCIDENTE "
    ")";

struct Case {
  std::string condition;
  bool holds;  // no row meets the condition without meeting the clause
};

TEST(ConditionTerms, TheClauseCountsOnlyAsAnAndedPartOfTheOuterLevel) {
  const std::string clause = kClause;
  // The AND in BETWEEN 1 AND belongs to the range, and an OR on the outer level lets rows past the
  // clause. An OR closed in brackets does no harm, nor do the letters inside ORDEN, BAND or quoted
  // text. With CASE, comments, an open quote or unbalanced brackets the answer is false, even
  // where the clause does bind.
  const Case cases[] = {
      {clause, true},
      {"  " + clause + "  ", true},
      {"YEAR(A.FECHACCIDENTE) >= 2026 AND  " + clause, true},
      {clause + " and A.PRIORIDAD = 2", true},
      {"UPPER(A.REVISOR) = 'ANA' AND " + clause + " AND A.ESTADO <> 3", true},
      {"A.DESCRIPCION = 'a '' OR b' AND " + clause, true},
      {"(A.PRIORIDAD = 1 OR A.PRIORIDAD = 2) AND " + clause, true},
      {"A.PRIORIDAD = 1 OR " + clause, false},
      {"A.PRIORIDAD = 1 OR A.ESTADO = 2 AND " + clause, false},
      {"A.PRIORIDAD BETWEEN 1 AND " + clause, false},
      {"CASE WHEN A.PRIORIDAD = 1 THEN 1 ELSE 0 END = 1 AND " + clause, false},
      {"NOT " + clause, false},
      {"(" + clause + " OR A.PRIORIDAD = 1)", false},
      {"A.PRIORIDAD = 1 AND (" + clause + " OR A.ESTADO = 2)", false},
      {clause + " = 0", false},
      {"A.PRIORIDAD = 1 -- AND " + clause, false},
      {"A.PRIORIDAD = 1 /* x */ AND " + clause, false},
      {"A.DESCRIPCION = 'sin cerrar AND " + clause, false},
      {"A.PRIORIDAD = 1) AND (" + clause, false},
      {"A.ORDEN = 1 AND A.BAND = 2 AND " + clause, true},
      {"YEAR(A.FECHACCIDENTE) >= 2026", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    EXPECT_EQ(data::has_conjunct(c.condition, clause), c.holds);
  }
  EXPECT_FALSE(data::has_conjunct(clause, ""));
}

}  // namespace
