#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/kd70/request_search.h"
#include "suite/kd70/schema.h"
#include "suite/kd70/search_queue.h"
#include "tests/suite/kd70/desk_database_test.h"
#include "tests/suite/kd70/writer_program.h"
#include "tests/support/db/engine_test.h"

namespace {

class TwoPrograms : public kd70_test::DeskDatabaseTest {
 protected:
  std::string Description(int number) {
    auto statement = connection().prepare("SELECT DESCRIPCION FROM RSO WHERE CODACCIDENTE = " +
                                          std::to_string(number));
    if (!statement || statement->step() != sqldb::StepResult::kRow) {
      return "(borrado)";
    }
    return std::string(statement->column_text(0));
  }
};

// Two programs read one request; the first to write wins and the second is
// told which way the row went (55 changed, 56 deleted), on each engine.
TEST_P(TwoPrograms, TheFirstWriteWinsAndTheOtherProgramIsTold) {
  struct Case {
    const char* what;
    const char* first;
    const char* second;
    const char* second_told;
    const char* stored;
  } cases[] = {
      {"change vs change", "change desde A", "change desde B", "refused 55", "desde A"},
      {"change vs delete", "change desde A", "delete", "refused 55", "desde A"},
      {"delete vs change", "delete", "change desde B", "refused 56", "(borrado)"},
  };
  int number = 14;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++number;
    exec("INSERT INTO RSO (CODACCIDENTE, DESCRIPCION) VALUES (" + std::to_string(number) +
         ", 'original')");
    kd70_test::WriterProgram a(setting());
    kd70_test::WriterProgram b(setting());
    EXPECT_EQ(a.Ask("read " + std::to_string(number)), "ok original");
    EXPECT_EQ(b.Ask("read " + std::to_string(number)), "ok original");
    EXPECT_EQ(a.Ask(c.first), "ok");
    EXPECT_EQ(b.Ask(c.second), c.second_told);
    EXPECT_EQ(Description(number), c.stored);
    // Having read the row again, the second program writes over it.
    if (std::string(c.stored) != "(borrado)") {
      EXPECT_EQ(b.Ask("read " + std::to_string(number)), std::string("ok ") + c.stored);
      EXPECT_EQ(b.Ask("change desde B"), "ok");
      EXPECT_EQ(Description(number), "desde B");
    }
  }
}

// A request saved or deleted by another program is found, or no longer
// found, by this program's very next search: no drain has run in between
// (the other program drains nothing; SQLite's search drains what waits).
TEST_P(TwoPrograms, TheNextSearchFindsWhatAnotherProgramSavedAndNotWhatItDeleted) {
  exec("INSERT INTO RSO (CODACCIDENTE, DESCRIPCION) VALUES (30, 'original')");
  std::string message;
  ASSERT_TRUE(kd70::DrainWholeSearchQueue(connection(), message)) << message;
  const auto found = [this](const char* typed) {
    kd70::SearchPage page;
    kd70::SearchFailure failure;
    EXPECT_TRUE(kd70::SearchRequests(connection(), {data::ParseSearch(typed)}, page, failure))
        << failure.text;
    std::vector<int> numbers;
    for (const kd70::SearchHit& hit : page.hits) {
      numbers.push_back(hit.number);
    }
    return numbers;
  };
  const auto waiting = [this] {
    int64_t count = -1;
    std::string error;
    EXPECT_TRUE(kd70::CountSearchQueue(connection(), count, error)) << error;
    return count;
  };
  kd70_test::WriterProgram other(setting());
  ASSERT_EQ(other.Ask("read 30"), "ok original");
  ASSERT_EQ(other.Ask("change Teclado inalámbrico roto"), "ok");
  ASSERT_EQ(waiting(), 1);
  EXPECT_EQ(found("inalambrico"), std::vector<int>{30});
  EXPECT_EQ(found("original"), std::vector<int>{});
  ASSERT_EQ(other.Ask("read 30"), "ok Teclado inalámbrico roto");
  ASSERT_EQ(other.Ask("delete"), "ok");
  ASSERT_EQ(waiting(), 1);
  EXPECT_EQ(found("inalambrico"), std::vector<int>{});
}

ZORVA_ON_BOTH_ENGINES(TwoPrograms);

}  // namespace
