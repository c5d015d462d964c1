/*
 * Runs lists of SQL statements through sqldb::ParallelStatements and checks both their effect and
 * what the caller is told on the way: progress, waiting and the message of a failure. Session
 * setup and the waiting callback are set before Run(), which does the work and reports to its
 * caller. The effects are then read through the fixture's own connection.
 */
#include "platform/sql/parallel_statements.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/text.h"
#include "tests/support/db/engine_test.h"
#include "tests/support/db/slow_sqlite_reads.h"

namespace {

class ParallelStatementsTest : public testdb::EngineTest {
 protected:
  bool Exists(const std::string& table) {
    // COUNT(*) gives a row even for an empty table, so getting a row means the table exists. A
    // missing one fails at prepare or at step, and both count as false.
    auto statement = connection().prepare("SELECT COUNT(*) FROM " + table);
    return statement && statement->step() == sqldb::StepResult::kRow;
  }
};

TEST_P(ParallelStatementsTest, EveryStatementRunsAndEachEndIsToldOnTheCallingThread) {
  std::vector<std::string> statements;
  for (int i = 1; i <= 7; ++i) {
    statements.push_back("CREATE TABLE T" + std::to_string(i) + " (A INTEGER)");
  }
  sqldb::ParallelStatements run{statements, 3};
  // Filled without a lock, which is sound only because the callback runs on the calling thread, as
  // it checks itself.
  std::vector<int> told;
  const auto caller = std::this_thread::get_id();
  std::string message;
  ASSERT_TRUE(run.Run(
      [&](int done, int total) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        EXPECT_EQ(total, 7);
        told.push_back(done);
      },
      message))
      << message;
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front(), 0);
  EXPECT_EQ(told.back(), 7);
  // Equal neighbours pass, so a count may be told twice; it may not go down.
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  for (int i = 1; i <= 7; ++i) {
    EXPECT_TRUE(Exists("T" + std::to_string(i))) << i;
  }
}

TEST_P(ParallelStatementsTest, AFailureIsNamedAndWhatWasNotStartedIsLeft) {
  // Makes the second of the three statements fail. With 1 as the last argument they run in order,
  // so FIRST is done and NEVER has not been started.
  exec("CREATE TABLE TAKEN (A INTEGER)");
  sqldb::ParallelStatements run{{"CREATE TABLE FIRST (A INTEGER)", "CREATE TABLE TAKEN (A INTEGER)",
                                 "CREATE TABLE NEVER (A INTEGER)"},
                                1};
  std::string message;
  EXPECT_FALSE(run.Run({}, message));
  // Compared in upper case because PostgreSQL folds unquoted names to lower case in its messages.
  EXPECT_NE(rt::upper(message).find("TAKEN"), std::string::npos) << message;
  EXPECT_TRUE(Exists("FIRST")) << "what ended stays done";
  EXPECT_FALSE(Exists("NEVER"));
}

TEST_P(ParallelStatementsTest, EachSessionRunsItsSetupFirst) {
  if (!on_postgres()) {
    GTEST_SKIP() << "session settings are PostgreSQL's";
  }
  // The statement stores the setting its own session sees, so the table shows later whether the
  // setup ran before it in that session.
  sqldb::ParallelStatements run{
      {"CREATE TABLE SEEN AS SELECT current_setting('application_name') AS NAME"}, 2};
  run.set_session_setup("SET application_name = 'zorva_indices'");
  std::string message;
  ASSERT_TRUE(run.Run({}, message)) << message;
  auto statement = connection().prepare("SELECT NAME FROM SEEN");
  ASSERT_NE(statement, nullptr);
  ASSERT_EQ(statement->step(), sqldb::StepResult::kRow);
  EXPECT_EQ(statement->column_text(0), "zorva_indices");
}

TEST_P(ParallelStatementsTest, WhileALongStatementRunsTheWaitingIsToldOnTheCallingThread) {
  exec("CREATE TABLE SLOW (A INTEGER)");
  exec("INSERT INTO SLOW VALUES (1), (2), (3)");
  testdb::SlowSqliteReads slow{"SLOW"};
  // LIMIT 1 keeps the PostgreSQL query to a single half-second sleep, long enough for many waits
  // of 5 milliseconds.
  sqldb::ParallelStatements run{
      {on_postgres() ? "SELECT pg_sleep(0.5) FROM SLOW LIMIT 1" : "SELECT COUNT(*) FROM SLOW"}, 2};
  const std::thread::id caller = std::this_thread::get_id();
  int waited = 0;
  bool elsewhere = false;
  run.set_waiting(
      [&] {
        ++waited;
        // Once true it stays true, so a single call from another thread is enough to fail the
        // test.
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
      },
      std::chrono::milliseconds{5});
  std::string message;
  ASSERT_TRUE(run.Run({}, message)) << message;
  EXPECT_GT(waited, 0);
  EXPECT_FALSE(elsewhere);
}

ZORVA_ON_BOTH_ENGINES(ParallelStatementsTest);

}  // namespace
