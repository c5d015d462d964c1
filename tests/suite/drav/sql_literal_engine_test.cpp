/*
 * Checks on real engines that the literals made by drav::FNSQLFMT mean exactly the value they were
 * made from. Texts full of quotes, escapes and comment marks are stored through bound parameters,
 * which need no quoting, and then compared with the same texts spliced into a query as literals.
 * Integers are spliced in the same way against an integer column.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/sql/connection.h"
#include "suite/drav/sql_literal.h"
#include "tests/support/db/engine_test.h"

namespace {

// Pieces that have broken quoting somewhere: quotes of every kind, escapes,
// comment and statement starts, dollar quoting, wildcards, line ends, accents
// and characters outside the basic plane.
const std::vector<std::string> kPieces = {"'",
                                          "''",
                                          "\\",
                                          "\\'",
                                          "\"",
                                          "`",
                                          ";",
                                          "--",
                                          "/*",
                                          "*/",
                                          "$$",
                                          "$tag$",
                                          "E'",
                                          "%",
                                          "_",
                                          "\r\n",
                                          "\n",
                                          "\t",
                                          " ",
                                          "ñ",
                                          "Á",
                                          "€",
                                          "\xF0\x9F\x98\x80",
                                          "a",
                                          "Z",
                                          "0",
                                          "=",
                                          "?",
                                          ":1",
                                          "OR 1=1",
                                          "DROP TABLE t;",
                                          "\\x27",
                                          "\\\\",
                                          "''''"};

std::vector<std::string> hostile_texts(std::size_t count) {
  // The fixed seed makes a failing text come back on the next run with the same library.
  std::mt19937 generator(20261222);
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  // The longest piece has 13 characters, so twelve pieces give at most 156, well within the
  // VARCHAR(400) column.
  std::uniform_int_distribution<int> length(0, 12);
  // The shortest troublesome texts are always included, whatever the generator gives; the rest is
  // filled up to `count`. The same text may appear more than once.
  std::vector<std::string> texts = {"", "'", "\\", "''", "\\'"};
  while (texts.size() < count) {
    std::string text;
    for (int n = length(generator); n > 0; --n) {
      text += kPieces[piece(generator)];
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

class SqlLiteralEngine : public testdb::EngineTest {};

TEST_P(SqlLiteralEngine, HostileTextsReadBackIdenticalThroughTheLiteral) {
  exec("CREATE TABLE hostile (id INTEGER PRIMARY KEY, v VARCHAR(400) NOT NULL)");
  auto& db = connection();
  const auto texts = hostile_texts(3000);
  // One transaction for all the rows, so the 3000 inserts do not each wait for a commit of their
  // own.
  sqldb::Transaction transaction(db, sqldb::TxMode::kWrite);
  auto insert = db.prepare("INSERT INTO hostile (id, v) VALUES (?, ?)");
  ASSERT_TRUE(insert) << db.last_error().text;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    insert->reset();
    insert->bind_int(1, static_cast<int64_t>(i));
    insert->bind_text(2, texts[i]);
    ASSERT_EQ(insert->step(), sqldb::StepResult::kDone) << insert->error().text;
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    // The literal goes into the SQL as it is, so a quoting mistake shows as a refused statement, a
    // different text or a different count.
    const std::string literal = drav::FNSQLFMT(texts[i]);
    // The literal as a value and as the right side of "=": the same text, and
    // only rows holding exactly that text.
    auto select =
        db.prepare("SELECT " + literal + ", (SELECT COUNT(*) FROM hostile WHERE v = " + literal +
                   "), (SELECT COUNT(*) FROM hostile WHERE v = ?)");
    ASSERT_TRUE(select) << db.last_error().text;
    // The only parameter is the question mark at the end, although a literal before it may hold
    // others; those are inside quotes and are not counted.
    select->bind_text(1, texts[i]);
    ASSERT_EQ(select->step(), sqldb::StepResult::kRow) << select->error().text;
    EXPECT_EQ(select->column_text(0), texts[i]);
    // The bound parameter gives the true number of matching rows, and the literal must find just
    // as many.
    EXPECT_EQ(select->column_int(1), select->column_int(2));
    // At least one instead of exactly one, because the generated texts can repeat.
    EXPECT_GE(select->column_int(1), 1);
  }
  transaction.commit();
}

TEST_P(SqlLiteralEngine, NumbersCompareWithIntegerColumns) {
  exec("CREATE TABLE numbers (n INTEGER NOT NULL)");
  exec("INSERT INTO numbers (n) VALUES (1520), (-7), (0)");
  // The negative number checks that its sign survives being spliced in after the equals sign; each
  // value is in the table once.
  for (int n : {1520, -7, 0}) {
    SCOPED_TRACE(n);
    auto select =
        connection().prepare("SELECT COUNT(*) FROM numbers WHERE n = " + drav::FNSQLFMT(n));
    ASSERT_TRUE(select);
    ASSERT_EQ(select->step(), sqldb::StepResult::kRow);
    EXPECT_EQ(select->column_int(0), 1);
  }
}

ZORVA_ON_BOTH_ENGINES(SqlLiteralEngine);

}  // namespace
