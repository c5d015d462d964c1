#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"
#include "tests/tools/bulk_load_fixture.h"
#include "tools/bulk_load.h"

namespace {

using BulkParts = admin_test::BulkLoad;

// On SQLite the rows are made on threads of their own, each batch into a
// file of its own copied in after: they must be the rows made in the
// database itself, in the same order, and the files must go.
TEST_P(BulkParts, RowsMadeInPartsAreTheRowsMadeInTheDatabaseItself) {
  if (on_postgres()) {
    GTEST_SKIP() << "PostgreSQL makes the rows in the database itself";
  }
  admin::BulkPlan plan;
  // Four batches, the last of this year: three parts, the last over both years.
  plan.old_requests = 41'000;
  plan.current_requests = 1'000;
  plan.responses_per_request = 2;
  plan.this_year = 2026;
  plan.parts = 3;
  std::map<std::string, int64_t> last_done;
  std::string message;
  ASSERT_TRUE(Load(plan, last_done, message)) << message;
  EXPECT_EQ(last_done["requerimientos"], 42'000);
  EXPECT_EQ(last_done["respuestas"], 42'000 * 2);
  EXPECT_EQ(last_done["copia de filas"], 3);

  std::string reason;
  const auto here = testdb::ScratchDatabase::create(sqldb::Engine::kSqlite, reason);
  ASSERT_TRUE(here) << reason;
  {
    sqldb::Error error;
    const auto other = sqldb::open(here->setting(), error);
    ASSERT_TRUE(other) << error.text;
    ASSERT_TRUE(kd70::EnsureSchema(*other, 2026, message)) << message;
    plan.parts = 1;
    ASSERT_TRUE(admin::LoadBulk(*other, plan, {}, message)) << message;
  }
  auto attach = connection().prepare("ATTACH DATABASE ? AS made_here");
  ASSERT_TRUE(attach);
  attach->bind_text(1, here->setting());
  ASSERT_NE(attach->step(), sqldb::StepResult::kError) << attach->error().text;
  for (const char* table : {"RSO", "RSOS"}) {
    SCOPED_TRACE(table);
    const std::string mine = std::string{"main."} + table;
    const std::string theirs = std::string{"made_here."} + table;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + mine), Count("SELECT COUNT(*) FROM " + theirs));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM (SELECT * FROM " + mine + " EXCEPT SELECT * FROM " +
                    theirs + ") D"),
              0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM (SELECT * FROM " + theirs + " EXCEPT SELECT * FROM " +
                    mine + ") D"),
              0);
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO A JOIN RSO B ON B.rowid = A.rowid + 1 WHERE "
                  "B.CODACCIDENTE <> A.CODACCIDENTE + 1"),
            0)
      << "the requests are stored in number order";
  exec("DETACH DATABASE made_here");

  // Both keys are back and check new rows.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                  "('RSO_RSOLLAVE', 'RSOS_RSOSLLLAVE')"),
            2);
  EXPECT_FALSE(connection().execute("INSERT INTO RSO (CODACCIDENTE) VALUES (42000)"));
  EXPECT_FALSE(connection().execute("INSERT INTO RSOS (CODACCIDENTE, CNS) VALUES (1, 1)"));
  const std::filesystem::path folder = std::filesystem::path{setting()}.parent_path();
  for (const auto& entry : std::filesystem::directory_iterator{folder}) {
    EXPECT_EQ(entry.path().filename().string().find("carga"), std::string::npos)
        << entry.path() << " is left behind";
  }
}

ZORVA_ON_BOTH_ENGINES(BulkParts);

}  // namespace
