/*
 * Takes a database from empty to a dictionary's version and on to the next one, on SQLite and
 * PostgreSQL, then reads back the version number, the rows and the failure text. The database
 * tests go through Schema::ensure, which leaves its text in last_message, and dictionary_version
 * supplies two versions of one dictionary. Order matters within a test: version 1 has to be in
 * place before version 2 counts as an upgrade. The last test opens no database and reads the
 * generated DDL as text.
 */
#include <gtest/gtest.h>

#include "platform/sql/thread_connection.h"
#include "tests/platform/data/desk_tables.h"

namespace {

using desk::RequestRecord;

// A second version of a small dictionary: one more column, one more table.
struct NoteRecord {
  int32_t ID = 0;
  rt::Text<40> TEXTO;
};

// Version 1 is table T with two columns. Version 2 adds a column to T and the table NOTA with an
// index on an expression, so a single upgrade has to alter one table and create another.
std::unique_ptr<data::Dictionary> dictionary_version(int v) {
  auto d = std::make_unique<data::Dictionary>(v);
  std::string error;
  std::vector<data::Field> fields{data::field<&RequestRecord::CODACCIDENTE>("T:CODACCIDENTE"),
                                  data::field<&RequestRecord::REVISOR>("T:REVISOR")};
  if (v >= 2) {
    fields.push_back(data::field<&RequestRecord::FECHACCIDENTE>("T:FECHACCIDENTE"));
  }
  EXPECT_TRUE(d->add(
      {"T", "T", fields, {{"T:TLLAVE", {"T:CODACCIDENTE"}, true}}, "T:CODACCIDENTE", {}}, error))
      << error;
  if (v >= 2) {
    EXPECT_TRUE(
        d->add({"N",
                "NOTA",
                {data::field<&NoteRecord::ID>("N:ID"), data::field<&NoteRecord::TEXTO>("N:TEXTO")},
                {{"N:NLLAVE", {"N:ID"}, true}},
                "",
                {{"N_TEXTO", "UPPER(TEXTO)", ""}}},
               error))
        << error;
  }
  return d;
}

class Schema : public testdb::EngineTest {
 protected:
  bool ensure(const data::Dictionary& d, const std::vector<data::Migration>& migrations = {}) {
    sqldb::Error error;
    std::string message;
    const bool ok = data::ensure_schema(connection(), d, migrations, error, message);
    // Set on success as well, so a later check reads the text of the latest call and not that of
    // an earlier one.
    last_message = message + ": " + error.text;
    return ok;
  }
  int version() {
    // Starts at -1 because 0 is a real answer, the one for a database without a schema; a variable
    // left untouched can't pass for it.
    int v = -1;
    sqldb::Error error;
    EXPECT_TRUE(data::schema_version(connection(), v, error)) << error.text;
    return v;
  }
  std::string last_message;
};

TEST_P(Schema, CreatesThenUpgradesKeepingTheRows) {
  EXPECT_EQ(version(), 0);
  const auto v1 = dictionary_version(1);
  ASSERT_TRUE(ensure(*v1)) << last_message;
  EXPECT_EQ(version(), 1);
  ASSERT_TRUE(ensure(*v1)) << last_message;  // again: nothing to do
  exec("INSERT INTO T (CODACCIDENTE, REVISOR) VALUES (1, 'E07')");

  const auto v2 = dictionary_version(2);
  // The first list is for SQLite and the second for PostgreSQL. The prefix shows which list ran
  // and that it ran once: E07 becomes SE07 or PE07.
  std::vector<data::Migration> steps{
      {2, {"UPDATE T SET REVISOR = 'S' || REVISOR"}, {"UPDATE T SET REVISOR = 'P' || REVISOR"}}};
  ASSERT_TRUE(ensure(*v2, steps)) << last_message;
  EXPECT_EQ(version(), 2);
  exec("INSERT INTO T (CODACCIDENTE, FECHACCIDENTE) VALUES (2, '2026-01-02')");
  exec("INSERT INTO NOTA (ID, TEXTO) VALUES (1, 'nota')");
  auto s = connection().prepare("SELECT REVISOR FROM T WHERE CODACCIDENTE = 1");
  ASSERT_EQ(s->step(), sqldb::StepResult::kRow);
  EXPECT_EQ(s->column_text(0), on_postgres() ? "PE07" : "SE07");

  // The program that knows only version 1 refuses the newer database.
  EXPECT_FALSE(ensure(*v1));
  EXPECT_NE(last_message.find("versión"), std::string::npos);
}

TEST_P(Schema, AFailingUpgradeChangesNothing) {
  ASSERT_TRUE(ensure(*dictionary_version(1))) << last_message;
  const auto v2 = dictionary_version(2);
  // Both lists name a table that doesn't exist, so the step fails on either engine and the version
  // has to stay at 1.
  EXPECT_FALSE(ensure(*v2, {{2, {"UPDATE NOSUCH SET X = 1"}, {"UPDATE NOSUCH SET X = 1"}}}));
  EXPECT_EQ(version(), 1);
  auto s = connection().prepare("SELECT COUNT(*) FROM T");
  ASSERT_EQ(s->step(), sqldb::StepResult::kRow);
}

TEST_P(Schema, ExpressionIndexOnYearServesEveryConnection) {
  ASSERT_TRUE(ensure(desk::dictionary())) << last_message;
  sqldb::Error error;
  // A connection opened afterwards writes through the YEAR() index too.
  sqldb::close_thread_connection();
  exec("INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE) VALUES (1, '2026-05-06')");
  const data::Table& rso = *desk::dictionary().find_table("RSO");
  const data::ExtraIndex this_year{"RSO_OPEN_2026", "CODACCIDENTE", "YEAR(FECHACCIDENTE) >= 2026"};
  ASSERT_TRUE(data::rebuild_index(connection(), rso, this_year, error)) << error.text;
  // The second call meets the index made by the first and has to succeed although the name is
  // taken.
  ASSERT_TRUE(data::rebuild_index(connection(), rso, this_year, error)) << error.text;
  exec("INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE) VALUES (2, '2027-01-01')");
}

ZORVA_ON_BOTH_ENGINES(Schema);

TEST(SchemaText, BothEnginesGetTheirOwnTypes) {
  const data::Table& rsos = *desk::dictionary().find_table("RSOS");
  const auto pg = data::table_ddl(rsos, sqldb::Engine::kPostgres);
  const auto lite = data::table_ddl(rsos, sqldb::Engine::kSqlite);
  EXPECT_NE(pg[0].find("INDDEFINTIVA varchar(1) NOT NULL DEFAULT ''"), std::string::npos) << pg[0];
  EXPECT_NE(pg[0].find("FECHA_RTA timestamp(2)"), std::string::npos);
  EXPECT_NE(pg[0].find("CODDOCTO varchar(8000)"), std::string::npos);
  // The comma right after TEXT shows that the SQLite column carries no precision.
  EXPECT_NE(lite[0].find("FECHA_RTA TEXT,"), std::string::npos) << lite[0];
  EXPECT_EQ(pg[1], "CREATE UNIQUE INDEX RSOS_RSOSLLLAVE ON RSOS (CODACCIDENTE, CNS)");
  const auto support = data::support_ddl(sqldb::Engine::kPostgres);
  // Joined into one string so the checks don't depend on which statement holds the text.
  std::string all;
  for (const auto& s : support) {
    all += s;
  }
  EXPECT_NE(all.find("IMMUTABLE"), std::string::npos);
  EXPECT_NE(all.find("LEFTARG = bpchar, RIGHTARG = integer"), std::string::npos);
  EXPECT_NE(all.find("LEFTARG = integer, RIGHTARG = text"), std::string::npos);
}

}  // namespace
