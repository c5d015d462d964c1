/*
 * Checks that the solved mark kept on each request agrees with the state of its responses, on both
 * engines. Writes arrive as plain SQL, through the program's record access, or from two
 * connections at once, and after them the marked requests are read back. Most checks rest on two
 * readings: Marked lists the requests whose mark is set, and Disagreeing compares each mark with
 * the condition worked out from the responses. Other tests remove the mark and let EnsureSchema
 * restore it, or list requests through a view.
 */
#include "suite/kd70/solved_mark.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/view.h"
#include "suite/kd70/files.h"
#include "suite/kd70/schema.h"
#include "suite/kd70/search_index.h"
#include "tests/suite/kd70/desk_database_test.h"
#include "tests/support/db/engine_test.h"

namespace {

using kd70::Access;
using Numbers = std::vector<int64_t>;

// A wrong mark shows up in two ways: against the list a test expects, and against the responses
// themselves, so a mistaken expectation is not taken for a wrong trigger.
class Kd70SolvedMark : public kd70_test::DeskDatabaseTest {
 protected:
  // Returns the first column of each row. A statement that cannot be prepared is recorded as a
  // failure and gives an empty list.
  Numbers Read(const std::string& sql) {
    Numbers numbers;
    auto statement = connection().prepare(sql);
    EXPECT_NE(statement, nullptr) << connection().last_error().text;
    while (statement && statement->step() == sqldb::StepResult::kRow) {
      numbers.push_back(statement->column_int(0));
    }
    return numbers;
  }
  // The requests whose mark says otherwise than their responses.
  Numbers Disagreeing() {
    // The request table needs the alias A because the clause refers to it by that name. An empty
    // result means that no mark contradicts the clause.
    return Read("SELECT A.CODACCIDENTE FROM RSO A WHERE A.ZORVA_RESUELTO <> CASE WHEN " +
                std::string{kd70::kUnsolvedClause} + " THEN 0 ELSE 1 END ORDER BY 1");
  }
  Numbers Marked() {
    return Read("SELECT CODACCIDENTE FROM RSO WHERE ZORVA_RESUELTO = 1 ORDER BY 1");
  }

  // Clearing first keeps values of the previous record out of the new row, since the record is
  // shared between calls.
  void InsertRequest(int32_t number) {
    Access().RSO.Clear();
    kd70::RSO.CODACCIDENTE = number;
    kd70::RSO.FECHACCIDENTE = *rt::Date::from_ymd(2026, 3, 5);
    kd70::RSO.DESCRIPCION = "Error al liquidar";
    ASSERT_EQ(Access().RSO.Insert(), data::Level::kBenign) << data::last_error().engine_text;
  }
  void InsertResponse(int32_t request, int32_t cns, std::string_view state) {
    Access().RSOS.Clear();
    kd70::RSOS.CODACCIDENTE = request;
    kd70::RSOS.CNS = cns;
    kd70::RSOS.INDDEFINTIVA = state;
    ASSERT_EQ(Access().RSOS.Insert(), data::Level::kBenign) << data::last_error().engine_text;
  }
};

// One write and the requests that must be marked after it, in ascending order, as Marked sorts
// them.
struct Step {
  const char* what;
  std::string sql;
  Numbers solved;
};

// Writers other than the program (an import, an administrator's SQL) go
// through the same triggers: after every kind of write the marks say what
// the responses say.
TEST_P(Kd70SolvedMark, EveryWriteOfRequestsOrResponsesKeepsTheMarksRight) {
  // The steps build on one another, so their order is part of the test. The response of request 1
  // becomes final, moves to request 3 and then follows it to 30; that is why making every response
  // final marks 2 and 30. TRUNCATE fires no row triggers on PostgreSQL, so the last step covers a
  // separate path there.
  const Step steps[] = {
      {"requests",
       "INSERT INTO RSO (CODACCIDENTE, DESCRIPCION) VALUES (1, 'a'), (2, 'b'), (3, 'c'), "
       "(4, 'd')",
       {}},
      {"responses, two final of one request",
       "INSERT INTO RSOS (CODACCIDENTE, CNS, INDDEFINTIVA) VALUES (1, 1, '3'), (2, 1, '1'), "
       "(2, 2, '1')",
       {2}},
      {"a response made final",
       "UPDATE RSOS SET INDDEFINTIVA = '1' WHERE CODACCIDENTE = 1",
       {1, 2}},
      {"one of two final responses no longer final",
       "UPDATE RSOS SET INDDEFINTIVA = '2' WHERE CODACCIDENTE = 2 AND CNS = 1",
       {1, 2}},
      {"the other one neither", "UPDATE RSOS SET INDDEFINTIVA = '3' WHERE CODACCIDENTE = 2", {1}},
      {"a final response moved to another request",
       "UPDATE RSOS SET CODACCIDENTE = 3 WHERE CODACCIDENTE = 1",
       {3}},
      {"a response written with the number 1",
       "INSERT INTO RSOS (CODACCIDENTE, CNS, INDDEFINTIVA) VALUES (4, 1, 1)",
       {3, 4}},
      {"a final response deleted", "DELETE FROM RSOS WHERE CODACCIDENTE = 4", {3}},
      {"a request renumbered away from its responses",
       "UPDATE RSO SET CODACCIDENTE = 30 WHERE CODACCIDENTE = 3",
       {}},
      {"its responses following it",
       "UPDATE RSOS SET CODACCIDENTE = 30 WHERE CODACCIDENTE = 3",
       {30}},
      {"a final response before its request",
       "INSERT INTO RSOS (CODACCIDENTE, CNS, INDDEFINTIVA) VALUES (5, 1, '1')",
       {30}},
      {"the request after it",
       "INSERT INTO RSO (CODACCIDENTE, DESCRIPCION) VALUES (5, 'e')",
       {5, 30}},
      {"marks set by hand",
       "UPDATE RSO SET ZORVA_RESUELTO = 1 WHERE CODACCIDENTE IN (1, 2)",
       {5, 30}},
      {"marks cleared by hand", "UPDATE RSO SET ZORVA_RESUELTO = 0", {5, 30}},
      {"a request written with a mark",
       "INSERT INTO RSO (CODACCIDENTE, DESCRIPCION, ZORVA_RESUELTO) VALUES (6, 'f', 1)",
       {5, 30}},
      {"a request deleted", "DELETE FROM RSO WHERE CODACCIDENTE = 5", {30}},
      {"then its responses", "DELETE FROM RSOS WHERE CODACCIDENTE = 5", {30}},
      {"every response made final", "UPDATE RSOS SET INDDEFINTIVA = '1'", {2, 30}},
      {"every response removed", on_postgres() ? "TRUNCATE RSOS" : "DELETE FROM RSOS", {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    exec(step.sql);
    EXPECT_EQ(Marked(), step.solved);
    EXPECT_EQ(Disagreeing(), Numbers{});
  }
}

// The response form's writes through the file manager; the request's own
// row version stays, so a form open on the request still saves it.
TEST_P(Kd70SolvedMark, TheProgramsWritesKeepTheMarkAndLeaveTheRequestsVersion) {
  InsertRequest(7);
  // Fetching the request now, before its responses change, plays the part of a form already open
  // on it.
  Access().RSO.Clear();
  kd70::RSO.CODACCIDENTE = 7;
  ASSERT_EQ(Access().RSO.Fetch("RSO:RSOLLAVE"), data::Level::kBenign);
  InsertResponse(7, 1, "3");
  EXPECT_EQ(Marked(), Numbers{});
  // The response just inserted is still the current record, so only its state changes before the
  // update.
  kd70::RSOS.INDDEFINTIVA = "1";
  ASSERT_EQ(Access().RSOS.Update(), data::Level::kBenign) << data::last_error().engine_text;
  EXPECT_EQ(Marked(), Numbers{7});
  kd70::RSO.DESCRIPCION = "Error al liquidar, con la nómina de marzo";
  // The request was fetched before its mark was set. The update succeeds only if setting the mark
  // did not count as a change to the row version held since then.
  EXPECT_EQ(Access().RSO.Update(), data::Level::kBenign) << data::last_error().message;
  EXPECT_EQ(Marked(), Numbers{7});
  ASSERT_EQ(Access().RSOS.Delete(), data::Level::kBenign) << data::last_error().engine_text;
  EXPECT_EQ(Marked(), Numbers{});
  EXPECT_EQ(Disagreeing(), Numbers{});
}

// A database from before the mark, and one whose marks went wrong while a
// bulk load had the triggers away, get every mark worked out at the start.
TEST_P(Kd70SolvedMark, TheStartWorksOutEveryMarkWhereTheTriggersWereMissing) {
  std::string message;
  // These two indexes are removed together with the mark, and the check further down expects
  // EnsureSchema to bring both back.
  for (int year : {2025, 2026}) {
    exec("DROP INDEX " + kd70::YearIndexName(year, kd70::YearIndexKind::kUnsolved));
  }
  ASSERT_TRUE(kd70::DropSolvedMark(connection(), message)) << message;
  exec("ALTER TABLE RSO DROP COLUMN ZORVA_RESUELTO");
  // Neither the column nor its triggers exist now, so the marks for these rows can come only from
  // the start.
  exec("INSERT INTO RSO (CODACCIDENTE, DESCRIPCION) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
  exec(
      "INSERT INTO RSOS (CODACCIDENTE, CNS, INDDEFINTIVA) VALUES (1, 1, '3'), (2, 1, '3'), "
      "(2, 2, '1')");
  ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
  EXPECT_EQ(Marked(), Numbers{2});
  EXPECT_EQ(kd70::YearIndexesPresent(connection(), message, kd70::YearIndexKind::kUnsolved),
            (std::vector<int>{2025, 2026}));

  ASSERT_TRUE(kd70::DropSolvedMark(connection(), message)) << message;
  // With the triggers away, the marks flip from 0, 1, 0 to 1, 0, 1 and stay wrong until the next
  // start.
  exec("UPDATE RSO SET ZORVA_RESUELTO = 1 - ZORVA_RESUELTO");
  exec("UPDATE RSOS SET INDDEFINTIVA = '1' WHERE CODACCIDENTE = 1");
  ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
  // Request 1 has just received a final response and request 2 still has one, while request 3 has
  // none and must lose its flipped mark.
  EXPECT_EQ(Marked(), (Numbers{1, 2}));
  // No start runs after this delete, so the right mark shows that the triggers are back at work.
  exec("DELETE FROM RSOS WHERE CODACCIDENTE = 2 AND CNS = 2");
  EXPECT_EQ(Marked(), Numbers{1});
  EXPECT_EQ(Disagreeing(), Numbers{});
}

// The browse's condition as written lists the same requests it listed
// before the mark, now found through it.
TEST_P(Kd70SolvedMark, AViewUnderTheUnsolvedClauseListsTheUnsolvedRequests) {
  for (int32_t number = 1; number <= 6; ++number) {
    InsertRequest(number);
    // Even numbers get a final response and odd ones do not, so 1, 3 and 5 are left unsolved.
    InsertResponse(number, 1, number % 2 == 0 ? "1" : "3");
  }
  // The mark cleared by hand must be set again at once, or request 4 would appear in the list.
  exec("UPDATE RSO SET ZORVA_RESUELTO = 0 WHERE CODACCIDENTE = 4");
  data::View view{Access().RSO};
  view.SetOwnCondition("YEAR(A.FECHACCIDENTE) >= 2026 AND  " + std::string{kd70::kUnsolvedClause});
  Numbers listed;
  ASSERT_EQ(view.Forward(nullptr, 30,
                         [&](const data::Bookmark& row) {
                           listed.push_back(std::get<int64_t>(row.values[0]));
                         }),
            data::Level::kBenign);
  EXPECT_EQ(listed, (Numbers{1, 3, 5}));
}

// Two writers at once on PostgreSQL, each seeing only what was committed
// when its statement began: the one that waited works the mark out from what
// the other committed.
TEST_P(Kd70SolvedMark, WritersAtOnceLeaveTheMarkOfWhatBothCommitted) {
  if (!on_postgres()) {
    GTEST_SKIP() << "SQLite runs one writer at a time";
  }
  exec("INSERT INTO RSO (CODACCIDENTE, DESCRIPCION) VALUES (1, 'a')");
  exec("INSERT INTO RSOS (CODACCIDENTE, CNS, INDDEFINTIVA) VALUES (1, 1, '1')");
  // The cases run in order on the same tables, so request 1, marked in the first, is still
  // expected in the second.
  const struct {
    const char* what;
    std::string first;   // left uncommitted while the second runs
    std::string second;  // from another connection
    Numbers solved;
  } cases[] = {
      {"a final response added while the other final one is deleted",
       "INSERT INTO RSOS (CODACCIDENTE, CNS, INDDEFINTIVA) VALUES (1, 2, '1')",
       "DELETE FROM RSOS WHERE CODACCIDENTE = 1 AND CNS = 1",
       {1}},
      {"a request inserted while a final response of it is written",
       "INSERT INTO RSO (CODACCIDENTE, DESCRIPCION) VALUES (8, 'h')",
       "INSERT INTO RSOS (CODACCIDENTE, CNS, INDDEFINTIVA) VALUES (8, 1, '1')",
       {1, 8}},
  };
  // In the first case the deleting statement may begin before response 2 is committed. A mark
  // worked out from that view alone would be 0, although a final response remains.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sqldb::Error error;
    auto other = sqldb::open(setting(), error);
    ASSERT_NE(other, nullptr) << error.text;
    exec("BEGIN");
    exec(c.first);
    // The thread uses the connection and the case by reference; the join at the end of the same
    // round keeps both alive long enough.
    std::thread second{[&] { EXPECT_TRUE(other->execute(c.second)) << other->last_error().text; }};
    // Gives the second writer time to begin its statement while the first is still uncommitted.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The commit comes before the join, since the second writer may be waiting for this
    // transaction to end.
    exec("COMMIT");
    second.join();
    EXPECT_EQ(Marked(), c.solved);
    EXPECT_EQ(Disagreeing(), Numbers{});
  }
}

ZORVA_ON_BOTH_ENGINES(Kd70SolvedMark);

}  // namespace
