/*
 * Exercises the SQL layer against real databases: statements are prepared, bound, stepped and read
 * back, transactions are nested, committed or refused, and connections are cut, reopened and
 * interrupted. The ConnectionTest cases are parameterised by engine and begin with a table T whose
 * key is unique; the plain TEST cases look at engine detection and at opening databases.
 * Parameters are numbered from 1 and result columns from 0. Where SQLite and PostgreSQL differ,
 * on_postgres() chooses the expected result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sql/connection.h"
#include "platform/sql/thread_connection.h"
#include "tests/support/db/engine_test.h"

namespace {

using sqldb::Engine;
using sqldb::ErrorKind;
using sqldb::StepResult;

TEST(EngineOf, TellsConnectionStringsFromFilePaths) {
  // The awkward cases are `./a=b.db`, a file path despite its equals sign, and `dbname = zorva`, a
  // connection string despite the blanks around it.
  struct Case {
    const char* setting;
    Engine engine;
  } cases[] = {
      {"zorva.db", Engine::kSqlite},
      {"/var/lib/zorva/desk.sqlite", Engine::kSqlite},
      {"./a=b.db", Engine::kSqlite},
      {"postgresql://desk@server/zorva", Engine::kPostgres},
      {"postgres://server/zorva", Engine::kPostgres},
      {"host=/tmp port=5432 dbname=zorva", Engine::kPostgres},
      {"dbname = zorva", Engine::kPostgres},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(sqldb::engine_of(c.setting), c.engine);
  }
}

class ConnectionTest : public testdb::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // looked for here before the table is created.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    // S has a default and D may be null, so tests can insert K alone or K with just one of the
    // two.
    exec(
        "CREATE TABLE T (K INTEGER NOT NULL, S VARCHAR(300) NOT NULL DEFAULT '', "
        "D DOUBLE PRECISION)");
    // Duplicate key tests rely on this index. It also settles the SQLite code they expect: a
    // primary key would be reported with a different extended code than a unique index.
    exec("CREATE UNIQUE INDEX T_K ON T (K)");
  }

  // Inserts (k, s) and reads s back through bound parameters.
  std::string round_trip(int64_t k, const std::string& s) {
    auto insert = connection().prepare("INSERT INTO T (K, S) VALUES (?, ?)");
    // The checks here are EXPECT because the ASSERT macros return without a value, which a
    // function returning a string cannot do.
    EXPECT_TRUE(insert) << connection().last_error().text;
    insert->bind_int(1, k);
    insert->bind_text(2, s);
    EXPECT_EQ(insert->step(), StepResult::kDone) << insert->error().text;
    EXPECT_EQ(insert->changes(), 1);
    auto select = connection().prepare("SELECT S FROM T WHERE K = ?");
    select->bind_int(1, k);
    EXPECT_EQ(select->step(), StepResult::kRow) << select->error().text;
    // The string is built before `select` is destroyed on return, so the caller's result does not
    // depend on the statement.
    return std::string(select->column_text(0));
  }
};

TEST_P(ConnectionTest, TextsComeBackIntactThroughParameters) {
  // The last text is 257 characters but 271 bytes in UTF-8, because its seven Japanese characters
  // take three bytes each. Both figures fit the VARCHAR(300) column.
  const std::string texts[] = {
      "",
      "Descripción con acentos: áéíóú ñ Ü ¿¡",
      "it's \"quoted\" \\ back\\slash; DROP TABLE T; -- comment /* c */ ? $1",
      std::string(250, 'x') + "日本語テキスト",
  };
  int64_t k = 1;
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    // The key moves on with each text, as the unique index on K would refuse a second row with the
    // same one.
    EXPECT_EQ(round_trip(k++, text), text);
  }
}

TEST_P(ConnectionTest, QuestionMarksInsideQuotesAreNotParameters) {
  // Of the three question marks only the middle one is a parameter: the first is inside a literal
  // and the last inside a comment. That is why 42 is bound at position 1 and read from column 1.
  auto s = connection().prepare("SELECT '?' AS A, ? AS B -- is this ? a parameter\n");
  ASSERT_TRUE(s) << connection().last_error().text;
  s->bind_int(1, 42);
  ASSERT_EQ(s->step(), StepResult::kRow) << s->error().text;
  EXPECT_EQ(s->column_text(0), "?");
  EXPECT_EQ(s->column_int(1), 42);
  // PostgreSQL folds an unquoted alias to lower case while SQLite keeps it as written, so either
  // spelling passes.
  EXPECT_EQ(s->column_name(0) == "A" || s->column_name(0) == "a", true);
}

TEST_P(ConnectionTest, NullsNumbersAndReuse) {
  auto insert = connection().prepare("INSERT INTO T (K, D) VALUES (?, ?)");
  ASSERT_TRUE(insert);
  // The two keys are the ends of the 32-bit range, which is what a PostgreSQL INTEGER column can
  // hold.
  insert->bind_int(1, -2147483648LL);
  insert->bind_null(2);
  ASSERT_EQ(insert->step(), StepResult::kDone) << insert->error().text;
  // A statement that has finished needs reset() before it can run again. Both parameters are then
  // bound anew, so the null from the first run is replaced by 2.5.
  insert->reset();
  insert->bind_int(1, 2147483647LL);
  insert->bind_double(2, 2.5);
  ASSERT_EQ(insert->step(), StepResult::kDone) << insert->error().text;

  // Ordering by K puts the negative key first, so the row with the null D is the first one read.
  auto select = connection().prepare("SELECT K, D FROM T ORDER BY K");
  ASSERT_EQ(select->step(), StepResult::kRow);
  EXPECT_EQ(select->column_int(0), -2147483648LL);
  EXPECT_TRUE(select->is_null(1));
  ASSERT_EQ(select->step(), StepResult::kRow);
  EXPECT_EQ(select->column_int(0), 2147483647LL);
  EXPECT_DOUBLE_EQ(select->column_double(1), 2.5);
  EXPECT_EQ(select->step(), StepResult::kDone);
}

TEST_P(ConnectionTest, ErrorsCarryTheEnginesCodeAndText) {
  // Takes key 7, so that the insert below collides with it.
  round_trip(7, "first");
  auto insert = connection().prepare("INSERT INTO T (K, S) VALUES (?, ?)");
  insert->bind_int(1, 7);
  insert->bind_text(2, "again");
  ASSERT_EQ(insert->step(), StepResult::kError);
  EXPECT_EQ(insert->error().kind, ErrorKind::kDuplicateKey);
  // 23505 is PostgreSQL's SQLSTATE for a unique violation. 2067 is SQLite's extended code for the
  // same thing: the constraint code 19 plus 8 * 256.
  EXPECT_EQ(insert->error().code, on_postgres() ? "23505" : "2067");
  EXPECT_FALSE(insert->error().text.empty());
  // The same failure can be read from the statement and from its connection.
  EXPECT_EQ(connection().last_error().kind, ErrorKind::kDuplicateKey);

  // An engine may find the fault when preparing or when running.
  if (auto bad = connection().prepare("SELEC nothing FROM T")) {
    EXPECT_EQ(bad->step(), StepResult::kError);
  }
  // Read from the connection because there may be no statement to ask: when prepare() refuses the
  // text it returns null.
  EXPECT_EQ(connection().last_error().kind, ErrorKind::kSyntax);
  EXPECT_FALSE(connection().last_error().text.empty());

  EXPECT_FALSE(connection().execute("SELECT * FROM NO_SUCH_TABLE"));
  // A missing table falls under kSyntax too, so that kind covers more than malformed text.
  EXPECT_EQ(connection().last_error().kind, ErrorKind::kSyntax);
}

TEST_P(ConnectionTest, APreparedTextRunsOneStatementOnly) {
  // This row is the witness: had the DELETE run, the last count would be 0 instead of 1.
  round_trip(1, "kept");
  // Refused when preparing (SQLite) or when running (PostgreSQL).
  if (auto s = connection().prepare("SELECT COUNT(*) FROM T; DELETE FROM T")) {
    EXPECT_EQ(s->step(), StepResult::kError);
  }
  EXPECT_EQ(connection().last_error().kind, ErrorKind::kSyntax);
  // A closing semicolon followed by blanks is not a second statement and must still be accepted.
  auto single = connection().prepare("SELECT COUNT(*) FROM T;  ");
  ASSERT_TRUE(single) << connection().last_error().text;
  EXPECT_EQ(single->step(), StepResult::kRow) << single->error().text;
  auto count = connection().prepare("SELECT COUNT(*) FROM T");
  ASSERT_EQ(count->step(), StepResult::kRow);
  EXPECT_EQ(count->column_int(0), 1);
}

TEST_P(ConnectionTest, LongConditionsRunAndTooDeepOnesFailCleanly) {
  // A long flat condition, as a browse's filter can be, runs on both engines.
  std::string flat = "SELECT COUNT(*) FROM T WHERE K <> 0";
  // Gives 201 comparisons joined by 200 ANDs, a size that has to stay within SQLite's depth limit.
  for (int i = 1; i <= 200; ++i) {
    flat += " AND K <> " + std::to_string(i);
  }
  auto ok = connection().prepare(flat);
  ASSERT_TRUE(ok) << connection().last_error().text;
  EXPECT_EQ(ok->step(), StepResult::kRow) << ok->error().text;
  if (on_postgres()) {
    return;
  }
  // SQLite's expression depth is limited so a deep one cannot exhaust a
  // procedure thread's stack: it is refused with a message instead.
  std::string deep = "SELECT 1";
  // The additions nest to the left, about one level for each plus sign, so 400 of them go past the
  // limit that the 200 ANDs above must pass.
  for (int i = 0; i < 400; ++i) {
    deep += " + 1";
  }
  // The refusal comes from prepare() itself, before anything is run.
  EXPECT_FALSE(connection().prepare(deep));
  EXPECT_NE(connection().last_error().text.find("too large"), std::string::npos)
      << connection().last_error().text;
}

TEST_P(ConnectionTest, TextWithNulIsRefusedOnBothEngines) {
  auto insert = connection().prepare("INSERT INTO T (K, S) VALUES (?, ?)");
  insert->bind_int(1, 1);
  // The length is given because a string built from the bare literal would end at the NUL and hold
  // just "a".
  insert->bind_text(2, std::string("a\0b", 3));
  // The bad value is bound without a check; the refusal is read at step().
  ASSERT_EQ(insert->step(), StepResult::kError);
  EXPECT_EQ(insert->error().kind, ErrorKind::kBadValue);
  auto count = connection().prepare("SELECT COUNT(*) FROM T");
  ASSERT_EQ(count->step(), StepResult::kRow);
  // No row at all may be stored, not even one with the text cut to "a".
  EXPECT_EQ(count->column_int(0), 0);
}

TEST_P(ConnectionTest, TransactionsRollBackUnlessCommitted) {
  {
    // Nothing commits this transaction, so leaving the block rolls it back, along with the row
    // that the joined one reported as committed.
    sqldb::Transaction tx(connection(), sqldb::TxMode::kWrite);
    ASSERT_TRUE(tx.ok());
    round_trip(1, "rolled back");
    {
      sqldb::Transaction joined(connection(), sqldb::TxMode::kWrite);
      EXPECT_TRUE(joined.commit());  // joined: the outer transaction decides
    }
    // Neither the commit nor the end of the joined transaction closes the outer one.
    EXPECT_TRUE(connection().in_transaction());
  }
  EXPECT_FALSE(connection().in_transaction());
  {
    sqldb::Transaction tx(connection(), sqldb::TxMode::kWrite);
    round_trip(2, "kept");
    EXPECT_TRUE(tx.commit());
  }
  auto count = connection().prepare("SELECT COUNT(*), MIN(K) FROM T");
  ASSERT_EQ(count->step(), StepResult::kRow);
  EXPECT_EQ(count->column_int(0), 1);
  // The count alone would not tell which row survived; the smallest key being 2 shows that it is
  // the committed one.
  EXPECT_EQ(count->column_int(1), 2);
}

TEST_P(ConnectionTest, ARefusedCommitLeavesNoTransactionOpen) {
  // A constraint checked only at COMMIT refuses it.
  if (!on_postgres()) {
    exec("PRAGMA foreign_keys = ON");
  }
  exec("CREATE TABLE P (ID INTEGER PRIMARY KEY)");
  exec(
      "CREATE TABLE C (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES P (ID) "
      "DEFERRABLE INITIALLY DEFERRED)");
  {
    sqldb::Transaction tx(connection(), sqldb::TxMode::kWrite);
    ASSERT_TRUE(tx.ok());
    // No row 99 exists in P, yet the insert succeeds: the deferred constraint is not checked until
    // the commit.
    exec("INSERT INTO C (ID, P_ID) VALUES (1, 99)");
    EXPECT_FALSE(tx.commit());
    EXPECT_EQ(connection().last_error().kind, ErrorKind::kConstraint)
        << connection().last_error().text;
  }
  // SQLite keeps a transaction open when a deferred constraint refuses its COMMIT, whereas
  // PostgreSQL ends it. After the block both engines must be in the same state.
  EXPECT_FALSE(connection().in_transaction());
  // What follows is written at once, not held in a transaction nobody ends.
  round_trip(1, "after the refusal");
  sqldb::Error error;
  // A second connection sees committed rows only. If the insert above were still held in an open
  // transaction, the count here would be 0.
  auto other = sqldb::open(setting(), error);
  ASSERT_TRUE(other) << error.text;
  auto seen = other->prepare("SELECT COUNT(*) FROM T");
  ASSERT_EQ(seen->step(), StepResult::kRow);
  EXPECT_EQ(seen->column_int(0), 1);
}

TEST_P(ConnectionTest, EachThreadHasItsOwnConnection) {
  sqldb::Connection* mine = sqldb::thread_connection();
  sqldb::Connection* other = nullptr;
  // Stays at -1 if the other thread cannot prepare or step its query, so such a failure is not
  // mistaken for an empty table.
  int64_t seen = -1;
  round_trip(5, "visible");
  std::thread([&] {
    other = sqldb::thread_connection();
    auto s = other->prepare("SELECT COUNT(*) FROM T");
    if (s && s->step() == StepResult::kRow) {
      seen = s->column_int(0);
    }
  }).join();
  // Just the address of the other connection is compared, as the thread that used it has already
  // ended.
  EXPECT_NE(mine, other);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(sqldb::thread_connection(), mine);
}

TEST_P(ConnectionTest, ANewSettingWaitsForTheTransactionUnderWay) {
  sqldb::Connection* first = sqldb::thread_connection();
  {
    sqldb::Transaction tx(*first, sqldb::TxMode::kWrite);
    ASSERT_TRUE(tx.ok());
    // Sets the database while a transaction is open. Were the connection replaced at once, the
    // insert below would land outside `tx` and outlive its rollback; the final count of 0 rules
    // that out.
    sqldb::set_database(setting());
    // Work done during the transaction stays in it, and goes with it.
    EXPECT_EQ(sqldb::thread_connection(), first);
    round_trip(1, "undone with the transaction");
  }
  // The connection is asked for again instead of using `first`, because the new setting may take
  // effect once the transaction has ended.
  auto count = sqldb::thread_connection()->prepare("SELECT COUNT(*) FROM T");
  ASSERT_EQ(count->step(), StepResult::kRow);
  EXPECT_EQ(count->column_int(0), 0);
}

TEST_P(ConnectionTest, StatementOutlivingItsConnectionIsHarmless) {
  auto s = connection().prepare("SELECT 1");
  // Closes the connection while `s` is still held. The statement must be able to run and then be
  // destroyed after this, and the thread must be able to get a connection again.
  sqldb::close_thread_connection();
  EXPECT_EQ(s->step(), StepResult::kRow);
  s.reset();
  EXPECT_NE(sqldb::thread_connection(), nullptr);
}

TEST_P(ConnectionTest, ManyStatementsHeldAtOnceEachRunTheirOwnText) {
  // More than an engine keeps prepared, all in use when the last is prepared.
  std::vector<std::unique_ptr<sqldb::Statement>> held;
  for (int i = 0; i < 300; ++i) {
    // Each text differs in its constant, so a statement that ran another's text would give another
    // sum: number 7 must answer 1007.
    held.push_back(connection().prepare("SELECT ? + " + std::to_string(i)));
    ASSERT_TRUE(held.back()) << i << ": " << connection().last_error().text;
  }
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    held[i]->bind_int(1, 1000);
    ASSERT_EQ(held[i]->step(), StepResult::kRow) << held[i]->error().text;
    EXPECT_EQ(held[i]->column_int(0), 1000 + i);
  }
}

// Statements started together, as a page's lookups are: each reads its own
// rows; on PostgreSQL a failure also fails those sent after it, and the
// connection works on afterwards, with no transaction left open.
TEST_P(ConnectionTest, StatementsRunTogetherEachGiveTheirOwnAnswer) {
  for (int64_t k = 1; k <= 3; ++k) {
    round_trip(k, "fila " + std::to_string(k));
  }
  struct Case {
    const char* name;
    bool in_transaction;
  } cases[] = {{"por sí solas", false}, {"dentro de una transacción", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Optional so that only the second case opens a transaction. It is declared before `reads`, so
    // the statements are destroyed first and the transaction ends after them, uncommitted.
    std::optional<sqldb::Transaction> transaction;
    if (c.in_transaction) {
      transaction.emplace(connection(), sqldb::TxMode::kRead);
    }
    std::vector<std::unique_ptr<sqldb::Statement>> reads;
    for (int64_t k : {3, 1, 2}) {
      // The second parameter, k + 10, matches no row. It is there so that each statement carries
      // two values of its own, which would show if they were mixed up.
      reads.push_back(connection().prepare("SELECT S FROM T WHERE K = ? OR K = ? ORDER BY K"));
      ASSERT_TRUE(reads.back()) << connection().last_error().text;
      reads.back()->bind_int(1, k);
      reads.back()->bind_int(2, k + 10);
    }
    connection().run_together({reads[0].get(), reads[1].get(), reads[2].get()});
    for (std::size_t i = 0; i < reads.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(reads[i]->step(), StepResult::kRow) << reads[i]->error().text;
      // The keys were queued as 3, 1, 2, so index 0 expects "fila 3" while indexes 1 and 2 expect
      // the row of the same number.
      EXPECT_EQ(reads[i]->column_text(0), "fila " + std::to_string(i == 0 ? 3 : i));
      EXPECT_EQ(reads[i]->step(), StepResult::kDone);
    }
    // Running together must neither leave a transaction open nor end the caller's.
    EXPECT_EQ(connection().in_transaction(), c.in_transaction);
  }

  // A duplicate key between two reads.
  auto before = connection().prepare("SELECT S FROM T WHERE K = 1");
  auto duplicate = connection().prepare("INSERT INTO T (K) VALUES (?)");
  auto after = connection().prepare("SELECT S FROM T WHERE K = ?");
  ASSERT_TRUE(before && duplicate && after) << connection().last_error().text;
  // Key 2 was inserted at the start, so this is the statement that fails; the first one, queued
  // before it, must still give its row.
  duplicate->bind_int(1, 2);
  after->bind_int(1, 3);
  connection().run_together({before.get(), duplicate.get(), after.get()});
  ASSERT_EQ(before->step(), StepResult::kRow) << before->error().text;
  EXPECT_EQ(before->column_text(0), "fila 1");
  EXPECT_EQ(duplicate->step(), StepResult::kError);
  EXPECT_EQ(duplicate->error().kind, ErrorKind::kDuplicateKey);
  if (on_postgres()) {
    EXPECT_EQ(after->step(), StepResult::kError) << "sent after the failed one";
    EXPECT_FALSE(after->error().text.empty());
  } else {
    ASSERT_EQ(after->step(), StepResult::kRow) << after->error().text;
    EXPECT_EQ(after->column_text(0), "fila 3");
  }
  EXPECT_FALSE(connection().in_transaction());
  EXPECT_EQ(round_trip(4, "después"), "después");
}

TEST_P(ConnectionTest, LostConnectionIsReportedAndReopened) {
  if (!on_postgres()) {
    GTEST_SKIP() << "a SQLite file cannot be cut off";
  }
  // The process number has to be read through the connection that will be cut, since it names that
  // session on the server.
  auto pid = connection().prepare("SELECT pg_backend_pid()");
  ASSERT_EQ(pid->step(), StepResult::kRow);
  const std::string backend(pid->column_text(0));
  pid.reset();
  // Keeps hold of the connection being cut, because calling connection() again after the loss
  // gives a new one.
  sqldb::Connection& cut = connection();
  {
    sqldb::Error error;
    auto admin = sqldb::open(setting(), error);
    ASSERT_TRUE(admin) << error.text;
    // The session is ended from a second connection, so `cut` learns of it only when it is next
    // used.
    ASSERT_TRUE(admin->execute("SELECT pg_terminate_backend(" + backend + ")"));
  }
  EXPECT_FALSE(cut.execute("SELECT 1"));
  EXPECT_EQ(cut.last_error().kind, ErrorKind::kConnection);
  EXPECT_FALSE(cut.usable());
  // The next use opens a new connection.
  EXPECT_TRUE(connection().execute("SELECT 1")) << connection().last_error().text;
}

TEST(PostgresSession, KeepsStandardStringsWhateverTheServerSays) {
  if (!testdb::postgres_configured()) {
    GTEST_SKIP() << "ZORVA_TEST_PG is not set";
  }
  // A role or database may turn standard strings off; literals made for the
  // desk double their quotes and leave backslashes alone.
  const std::string setting =
      std::string(std::getenv("ZORVA_TEST_PG")) + " options='-c standard_conforming_strings=off'";
  sqldb::Error error;
  auto connection = sqldb::open(setting, error);
  ASSERT_TRUE(connection) << error.text;
  // The SQL literal reads 'a\'' OR ''1''=''1'. With standard strings the backslash is plain and
  // each doubled quote is one quote, so all of it is a single text. With them off, the backslash
  // would escape the next quote, the literal would close after it, and OR would be read as SQL.
  auto select = connection->prepare("SELECT 'a\\'' OR ''1''=''1'");
  ASSERT_TRUE(select) << connection->last_error().text;
  ASSERT_EQ(select->step(), StepResult::kRow) << select->error().text;
  EXPECT_EQ(select->column_text(0), "a\\' OR '1'='1");
}

TEST(OpenFailure, ReportsWhyTheDatabaseCannotBeOpenedInTheUsersWords) {
  // Port 1 stands for a server that does not answer, a host starting with a slash is a socket
  // folder, and the word `nada` has no equals sign, which makes that connection string malformed.
  struct Case {
    const char* setting;
    const char* says;
  } cases[] = {
      {"/nonexistent-folder/zorva.db",
       "No existe la carpeta /nonexistent-folder de la base de datos"},
      // sysfs refuses every new file, whoever asks.
      {"/sys/zorva.db",
       "Permiso denegado para abrir la base de datos /sys/zorva.db (o su carpeta /sys)"},
      {"host=127.0.0.1 port=1 dbname=x connect_timeout=5",
       "El servidor PostgreSQL no responde en 127.0.0.1:1"},
      {"host=/nonexistent port=1 dbname=x", "El servidor PostgreSQL no responde en /nonexistent:1"},
      {"host=127.0.0.1 password=secreta nada", "La cadena de conexión de PostgreSQL no es válida"},
      {"", "no se ha indicado la base de datos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    sqldb::Error error;
    EXPECT_FALSE(sqldb::open(c.setting, error));
    EXPECT_EQ(error.kind, ErrorKind::kConnection);
    EXPECT_EQ(error.text, c.says);
    // Checked for every case, though only the malformed string carries a password: its message
    // must not echo the setting.
    EXPECT_EQ(error.text.find("secreta"), std::string::npos) << "never the password";
  }
}

// The database holds the clients' data and the users' password hashes: a new
// one, its WAL and its shared memory are their owner's only, whatever the
// umask; a database that exists keeps its permissions.
TEST(SqliteFiles, ANewDatabaseIsItsOwnersOnlyWhateverTheUmask) {
  // A umask can only take permissions away. With 0 it takes none, so the 0600 expected below has
  // to come from how the file is created.
  for (const mode_t mask : {022, 0, 002}) {
    SCOPED_TRACE(mask);
    // A writable array, since mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/zorva-sql-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string file = (folder / "zorva.db").string();
    // The umask belongs to the whole process, so it is put back right after the open, before a
    // failing ASSERT could leave the test with it changed.
    const mode_t before = ::umask(mask);
    sqldb::Error error;
    auto connection = sqldb::open(file, error);
    ::umask(before);
    ASSERT_TRUE(connection) << error.text;
    ASSERT_TRUE(connection->execute("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1)"))
        << connection->last_error().text;
    // The WAL and shared memory files are looked at while the connection is open, because SQLite
    // normally removes them when the last one closes.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      SCOPED_TRACE(suffix);
      struct stat st {};
      ASSERT_EQ(::stat((file + suffix).c_str(), &st), 0);
      // The mask 07777 drops the file type bits and leaves the permissions.
      EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    connection.reset();
    ::chmod(file.c_str(), 0640);
    auto again = sqldb::open(file, error);
    ASSERT_TRUE(again) << error.text;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    again.reset();
    std::filesystem::remove_all(folder);
  }
}

TEST(OpenFailure, AServerThatRefusesSaysWhyInItsOwnWords) {
  if (!testdb::postgres_configured()) {
    GTEST_SKIP() << "ZORVA_TEST_PG is not set";
  }
  sqldb::Error error;
  // The added dbname replaces one given earlier in the string, as libpq keeps the last value of a
  // repeated keyword.
  EXPECT_FALSE(
      sqldb::open(std::string(std::getenv("ZORVA_TEST_PG")) + " dbname=zorva_no_existe", error));
  EXPECT_EQ(error.kind, ErrorKind::kConnection);
  EXPECT_TRUE(error.text.starts_with("El servidor PostgreSQL de ")) << error.text;
  EXPECT_NE(error.text.find(" rechazó la conexión: "), std::string::npos) << error.text;
  // The server's part of the message is checked only by the database name, as its wording can
  // change with the server's language.
  EXPECT_NE(error.text.find("zorva_no_existe"), std::string::npos) << error.text;
}

ZORVA_ON_BOTH_ENGINES(ConnectionTest);

}  // namespace

namespace {

// A statement that would run for minutes, stopped from another thread: it
// fails as cancelled, and the connection goes on working.
TEST_P(ConnectionTest, AnotherThreadInterruptsTheRunningStatement) {
  // The bound of 2000000000 keeps the counter within a 32-bit integer, so the query cannot end
  // early with an overflow.
  auto endless = connection().prepare(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000000) "
      "SELECT COUNT(*) FROM n");
  ASSERT_NE(endless, nullptr) << connection().last_error().text;
  std::atomic<bool> done = false;
  // Fetched on the thread that steps the statement; the other thread does nothing with it but call
  // interrupt().
  sqldb::Connection& shared = connection();
  // Again and again: an interrupt before the statement starts stops nothing.
  std::thread stopper([&] {
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      shared.interrupt();
    }
  });
  const sqldb::StepResult step = endless->step();
  // The stopper is told to end and joined before any check: an ASSERT returning with the thread
  // still joinable would end the program, and a late interrupt could hit the next statement.
  done = true;
  stopper.join();
  EXPECT_EQ(step, sqldb::StepResult::kError);
  EXPECT_EQ(endless->error().kind, sqldb::ErrorKind::kCancelled) << endless->error().text;
  endless.reset();
  auto one = connection().prepare("SELECT 1");
  ASSERT_NE(one, nullptr) << connection().last_error().text;
  ASSERT_EQ(one->step(), sqldb::StepResult::kRow);
  EXPECT_EQ(one->column_int(0), 1);
}

}  // namespace
