#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/schema.h"
#include "suite/kd70/dictionary.h"
#include "suite/kd70/files.h"
#include "suite/kd70/schema.h"
#include "tests/suite/kd70/desk_database_test.h"
#include "tests/support/db/engine_test.h"

namespace {

class Kd70Schema : public kd70_test::DeskDatabaseTest {
 protected:
  std::vector<int> Years() {
    std::string message;
    std::vector<int> years = kd70::YearIndexesPresent(connection(), message);
    EXPECT_EQ(message, "");
    return years;
  }

  // Marks the database as made by schema `old` and brings it up to date.
  void UpgradeFrom(int old) {
    exec("UPDATE ZORVA_SCHEMA SET VERSION = " + std::to_string(old));
    std::string message;
    ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
    int version = 0;
    sqldb::Error error;
    ASSERT_TRUE(data::schema_version(connection(), version, error)) << error.text;
    EXPECT_EQ(version, kd70::kSchemaVersion);
  }

  // As a database from before change notices: no announcing triggers.
  void DropAnnouncements() {
    for (const data::Table& table : kd70::Dictionary().tables()) {
      for (const std::string& sql : data::drop_announcements_ddl(table, engine())) {
        exec(sql);
      }
    }
  }

  // The announcing triggers on a table, by the engine's catalogue.
  int Triggers(const std::string& table) {
    auto statement = connection().prepare(
        on_postgres() ? "SELECT COUNT(*) FROM pg_trigger WHERE NOT tgisinternal AND "
                        "tgrelid = lower(?)::regclass AND tgname LIKE 'zorva_announce%'"
                      : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND "
                        "upper(tbl_name) = upper(?) AND name LIKE 'ZORVA_ANNOUNCE%'");
    EXPECT_NE(statement, nullptr) << connection().last_error().text;
    if (!statement) {
      return -1;
    }
    statement->bind_text(1, table);
    return statement->step() == sqldb::StepResult::kRow ? static_cast<int>(statement->column_int(0))
                                                        : -1;
  }

  // Responses over two years, a third of them final, with the planner's
  // statistics: an empty table costs every index alike.
  void FillResponses() {
    const std::string answered = on_postgres()
                                     ? "TIMESTAMP '2025-06-01' + i * INTERVAL '5 hours'"
                                     : "datetime('2025-06-01', '+' || (i * 5) || ' hours')";
    exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO RSOS (CODACCIDENTE, CNS, INDDEFINTIVA, FECHA_RTA) SELECT i / 3, i % 3, "
        "CASE WHEN i % 3 = 2 THEN '1' ELSE '2' END, " +
        answered + " FROM n");
    // A vacuum marks the rows visible to all, as after a load: PostgreSQL
    // then reads them from the index alone.
    exec(on_postgres() ? "VACUUM ANALYZE RSOS" : "ANALYZE RSOS");
  }

  struct IndexRead {
    const char* query;
    const char* index;
  };

  // Each query is served by its index alone. On PostgreSQL a table this
  // small is read alone from an index only when a vacuum could mark its rows
  // visible to all, which another session's open snapshot prevents; else the
  // narrower index of every response's time costs the same. So there that
  // one is set aside for the look, in a transaction that is rolled back.
  void ExpectReadFromIndexesAlone(const std::vector<IndexRead>& reads) {
    sqldb::Transaction look{connection(), sqldb::TxMode::kWrite};
    ASSERT_TRUE(look.ok()) << connection().last_error().text;
    if (on_postgres()) {
      exec("DROP INDEX RSOS_FECHA_RTA");
    }
    for (const IndexRead& read : reads) {
      SCOPED_TRACE(read.index);
      const std::string plan = rt::upper(Plan(read.query));
      EXPECT_NE(plan.find(read.index), std::string::npos) << plan;
      EXPECT_NE(plan.find(on_postgres() ? "INDEX ONLY SCAN" : "COVERING INDEX"), std::string::npos)
          << plan;
    }
  }

  std::string Plan(const std::string& query) {
    std::string plan;
    if (on_postgres()) {
      // So few rows would be read whole, or through a bitmap of their
      // places; the point is which index serves, and whether it is alone.
      exec("SET enable_seqscan = off");
      exec("SET enable_bitmapscan = off");
    }
    auto statement =
        connection().prepare((on_postgres() ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + query);
    EXPECT_NE(statement, nullptr) << connection().last_error().text;
    if (!statement) {
      return plan;
    }
    while (statement->step() == sqldb::StepResult::kRow) {
      plan += std::string{statement->column_text(statement->column_count() - 1)} + "\n";
    }
    return plan;
  }
};

TEST_P(Kd70Schema, CreatesEveryTableAtTheProgramsVersionAndAgainChangesNothing) {
  int version = 0;
  sqldb::Error error;
  ASSERT_TRUE(data::schema_version(connection(), version, error)) << error.text;
  EXPECT_EQ(version, kd70::kSchemaVersion);
  for (const data::Table& table : kd70::Dictionary().tables()) {
    SCOPED_TRACE(table.name());
    EXPECT_NE(connection().prepare("SELECT COUNT(*) FROM " + table.name()), nullptr);
  }
  std::string message;
  EXPECT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
  EXPECT_EQ(Years(), (std::vector<int>{2025, 2026}));
}

TEST_P(Kd70Schema, ADatabaseOfANewerProgramIsRefusedAndSaysWhy) {
  exec("UPDATE ZORVA_SCHEMA SET VERSION = 99");
  std::string message;
  EXPECT_FALSE(kd70::EnsureSchema(connection(), 2026, message));
  EXPECT_NE(message.find("99"), std::string::npos) << message;
}

TEST_P(Kd70Schema, YearIndexesFollowTheYearWhenItTurns) {
  std::string message;
  ASSERT_TRUE(kd70::KeepYearIndexes(connection(), 2027, message)) << message;
  EXPECT_EQ(Years(), (std::vector<int>{2026, 2027}));
  ASSERT_TRUE(kd70::KeepYearIndexes(connection(), 2030, message)) << message;
  EXPECT_EQ(Years(), (std::vector<int>{2029, 2030}));
}

// Each of the browse's settings is served by an index of the requests it
// lists, the unsolved ones found by the mark a view adds beside the clause.
TEST_P(Kd70Schema, EveryFirstPageOfTheBrowseIsServedByAnIndexOfItsRequests) {
  const std::string unsolved =
      " AND  NOT EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = "
      "A.CODACCIDENTE ) AND A.ZORVA_RESUELTO = 0";
  const struct {
    std::string where;
    const char* index;
  } pages[] = {
      {"YEAR(A.FECHACCIDENTE) >= 2026" + unsolved, "RSO_ABIERTO2026"},
      {"YEAR(A.FECHACCIDENTE) >= 2025" + unsolved, "RSO_ABIERTO2025"},
      {"1 = 1" + unsolved, "RSO_ABIERTOS"},
      {"UPPER(A.REVISOR) = 'E04'" + unsolved, "RSO_REVISOR_ABIERTOS"},
      {"YEAR(A.FECHACCIDENTE) >= 2026", "RSO_ANO2026"},
      {"YEAR(A.FECHACCIDENTE) >= 2025", "RSO_ANO2025"},
  };
  for (const auto& page : pages) {
    const std::string query = "SELECT A.CODACCIDENTE FROM RSO A WHERE " + page.where +
                              " ORDER BY A.CODACCIDENTE LIMIT 30";
    SCOPED_TRACE(query);
    EXPECT_NE(rt::upper(Plan(query)).find(page.index), std::string::npos) << Plan(query);
  }
}

// A database of version 2 lacks the indexes the desk's reports read by; the
// upgrade builds them, and the reports' periods are then read through them.
TEST_P(Kd70Schema, AVersionTwoDatabaseGainsTheReportIndexes) {
  const char* indexes[] = {"RSO_RECEPCION_NUMERO", "RSOS_FECHA_RTA", "RSOS_FINAL_PERIODO",
                           "RSOS_FINAL_RSO"};
  for (const char* index : indexes) {
    exec(std::string{"DROP INDEX "} + index);
  }
  ASSERT_NO_FATAL_FAILURE(UpgradeFrom(2));
  const std::string received =
      "SELECT COUNT(*) FROM RSO r WHERE r.FECHA_REQUERIMIENTO < '2026-01-01'";
  EXPECT_NE(rt::upper(Plan(received)).find("RSO_RECEPCION_NUMERO"), std::string::npos)
      << Plan(received);
  const std::string finals =
      "SELECT COUNT(*) FROM RSOS s WHERE s.INDDEFINTIVA = '1' AND s.FECHA_RTA >= '2026-01-01'";
  EXPECT_NE(rt::upper(Plan(finals)).find("RSOS_FINAL"), std::string::npos) << Plan(finals);
}

// A database of version 3 read the requests received in a period and the
// period's final responses through indexes of their times alone; the upgrade
// puts in their place ones that also hold the numbers, so that the reports
// read them from the indexes alone.
TEST_P(Kd70Schema, AVersionThreeDatabaseReadsThePeriodsRowsFromTheIndexesAlone) {
  exec("DROP INDEX RSO_RECEPCION_NUMERO");
  exec("DROP INDEX RSOS_FINAL_PERIODO");
  exec("CREATE INDEX RSO_RECEPCION ON RSO (FECHA_REQUERIMIENTO)");
  exec("CREATE INDEX RSOS_FINAL_FECHA ON RSOS (INDDEFINTIVA, FECHA_RTA)");
  ASSERT_NO_FATAL_FAILURE(UpgradeFrom(3));
  auto old_indexes = connection().prepare(
      on_postgres() ? "SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND "
                      "upper(indexname) IN ('RSO_RECEPCION', 'RSOS_FINAL_FECHA')"
                    : "SELECT COUNT(*) FROM sqlite_master WHERE upper(name) IN ('RSO_RECEPCION', "
                      "'RSOS_FINAL_FECHA')");
  ASSERT_NE(old_indexes, nullptr) << connection().last_error().text;
  ASSERT_EQ(old_indexes->step(), sqldb::StepResult::kRow);
  EXPECT_EQ(old_indexes->column_int(0), 0);
  FillResponses();
  ExpectReadFromIndexesAlone({
      {"SELECT r.CODACCIDENTE FROM RSO r WHERE r.FECHA_REQUERIMIENTO >= '2026-01-01'",
       "RSO_RECEPCION_NUMERO"},
      {"SELECT s.CODACCIDENTE, s.CNS FROM RSOS s WHERE s.INDDEFINTIVA = '1' AND s.FECHA_RTA >= "
       "'2026-01-01' AND s.FECHA_RTA < '2026-01-08'",
       "RSOS_FINAL_PERIODO"},
  });
}

// Up to version 5 the final responses' indexes held every response; the
// upgrade makes them again over the final ones alone, and the reports' reads
// are still served by them alone.
TEST_P(Kd70Schema, AVersionFiveDatabaseKeepsOnlyTheFinalResponsesInTheirIndexes) {
  exec("DROP INDEX RSOS_FINAL_PERIODO");
  exec("DROP INDEX RSOS_FINAL_RSO");
  exec("CREATE INDEX RSOS_FINAL_PERIODO ON RSOS (INDDEFINTIVA, FECHA_RTA, CODACCIDENTE, CNS)");
  exec("CREATE INDEX RSOS_FINAL_RSO ON RSOS (INDDEFINTIVA, CODACCIDENTE, FECHA_RTA, CNS)");
  ASSERT_NO_FATAL_FAILURE(UpgradeFrom(5));
  auto definitions = connection().prepare(
      on_postgres() ? "SELECT upper(indexdef) FROM pg_indexes WHERE schemaname = "
                      "current_schema() AND upper(indexname) LIKE 'RSOS_FINAL_%'"
                    : "SELECT upper(sql) FROM sqlite_master WHERE upper(name) LIKE 'RSOS_FINAL_%'");
  ASSERT_NE(definitions, nullptr) << connection().last_error().text;
  int narrowed = 0;
  while (definitions->step() == sqldb::StepResult::kRow) {
    const std::string definition{definitions->column_text(0)};
    EXPECT_NE(definition.find("WHERE"), std::string::npos) << definition;
    ++narrowed;
  }
  EXPECT_EQ(narrowed, 2);
  FillResponses();
  ExpectReadFromIndexesAlone({
      {"SELECT s.CODACCIDENTE, s.CNS FROM RSOS s WHERE s.INDDEFINTIVA = '1' AND s.FECHA_RTA >= "
       "'2026-01-01' AND s.FECHA_RTA < '2026-01-08'",
       "RSOS_FINAL_PERIODO"},
      {"SELECT e.CNS FROM RSOS e WHERE e.CODACCIDENTE = 500 AND e.INDDEFINTIVA = '1' AND "
       "e.FECHA_RTA < '2027-01-01'",
       "RSOS_FINAL_RSO"},
  });
}

// A bulk load builds the requests' and responses' indexes after committing
// its rows; one stopped in between leaves them to the next start, which
// builds them (the unique keys too) and tells of each.
TEST_P(Kd70Schema, TheRequestAndResponseIndexesABulkLoadLeftUnbuiltAreBuiltAtTheNextStart) {
  const char* indexes[] = {"RSOS_RSOSLLLAVE", "RSOS_RSOSLLAVE2", "RSO_REVISOR", "RSOS_FINAL_RSO"};
  for (const char* index : indexes) {
    exec(std::string{"DROP INDEX "} + index);
  }
  std::vector<std::string> steps;
  std::string message;
  ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message, {}, [&steps](std::string_view step) {
    steps.emplace_back(step);
  })) << message;
  EXPECT_EQ(steps.size(), 4u);
  EXPECT_NE(steps.back().find("4 de 4"), std::string::npos) << steps.back();
  const std::string reviewer =
      "SELECT CODACCIDENTE FROM RSO WHERE UPPER(REVISOR) = 'E01' ORDER BY CODACCIDENTE";
  EXPECT_NE(rt::upper(Plan(reviewer)).find("RSO_REVISOR"), std::string::npos) << Plan(reviewer);
  exec("INSERT INTO RSOS (CODACCIDENTE, CNS) VALUES (7, 1)");
  EXPECT_FALSE(connection().execute("INSERT INTO RSOS (CODACCIDENTE, CNS) VALUES (7, 1)"))
      << "the responses' key is unique again";

  steps.clear();
  ASSERT_TRUE(kd70::KeepRequestIndexes(connection(), message, [&steps](std::string_view step) {
    steps.emplace_back(step);
  })) << message;
  EXPECT_TRUE(steps.empty()) << "nothing is built when nothing is missing";
}

// A program starting while another builds the same index (a bulk load's
// sessions) finds it missing, builds it too and loses the race for its
// name: the index is there, so the start goes on.
TEST_P(Kd70Schema, AnIndexAnotherProgramBuildsMeanwhileIsNoFailure) {
  if (!on_postgres()) {
    GTEST_SKIP() << "SQLite has one writer at a time";
  }
  exec("DROP INDEX RSO_REVISOR");
  sqldb::Error error;
  auto other = sqldb::open(setting(), error);
  ASSERT_NE(other, nullptr) << error.text;
  ASSERT_TRUE(other->begin(sqldb::TxMode::kWrite));
  ASSERT_TRUE(other->execute("CREATE INDEX RSO_REVISOR ON RSO (UPPER(REVISOR), CODACCIDENTE)"))
      << other->last_error().text;
  std::thread commits_later([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    other->commit();
  });
  std::string message;
  const bool kept = kd70::KeepRequestIndexes(connection(), message);
  commits_later.join();
  EXPECT_TRUE(kept) << message;
  auto count = connection().prepare(
      "SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = "
      "'rso_revisor'");
  ASSERT_NE(count, nullptr);
  ASSERT_EQ(count->step(), sqldb::StepResult::kRow);
  EXPECT_EQ(count->column_int(0), 1);
}

// A database of version 1 has no row versions: the upgrade adds them to
// every table, its rows start at version 0, and they are then written at
// their version like any other.
TEST_P(Kd70Schema, AVersionOneDatabaseGainsRowVersions) {
  DropAnnouncements();
  for (const data::Table& table : kd70::Dictionary().tables()) {
    exec("ALTER TABLE " + table.name() + " DROP COLUMN " + std::string(data::kRowVersionColumn));
  }
  exec("INSERT INTO RSO (CODACCIDENTE, DESCRIPCION) VALUES (15, 'de antes')");
  ASSERT_NO_FATAL_FAILURE(UpgradeFrom(1));
  for (const data::Table& table : kd70::Dictionary().tables()) {
    SCOPED_TRACE(table.name());
    EXPECT_NE(connection().prepare("SELECT " + std::string(data::kRowVersionColumn) + " FROM " +
                                   table.name()),
              nullptr);
  }
  kd70::Access().RSO.Clear();
  kd70::RSO.CODACCIDENTE = 15;
  ASSERT_EQ(kd70::Access().RSO.Fetch("RSO:RSOLLAVE"), data::Level::kBenign);
  EXPECT_EQ(kd70::Access().RSO.RememberedVersion(), 0);
  kd70::RSO.DESCRIPCION = "cambiada";
  ASSERT_EQ(kd70::Access().RSO.Update(), data::Level::kBenign) << data::last_error().message;
  EXPECT_EQ(kd70::Access().RSO.RememberedVersion(), 1);
  exec("UPDATE RSO SET ZORVA_VERSION = ZORVA_VERSION + 1 WHERE CODACCIDENTE = 15");
  kd70::RSO.DESCRIPCION = "perdida";
  EXPECT_NE(kd70::Access().RSO.Update(), data::Level::kBenign);
  EXPECT_EQ(data::last_error().code, data::ErrorCode::kChangedElsewhere);
}

// A database of version 4 announces nothing; the upgrade gives the lists'
// tables their announcing triggers (and SQLite its change log), and not the
// security tables.
TEST_P(Kd70Schema, AVersionFourDatabaseGainsTheAnnouncingTriggers) {
  DropAnnouncements();
  if (!on_postgres()) {
    exec("DROP TABLE ZORVA_CHANGES");
  }
  ASSERT_NO_FATAL_FAILURE(UpgradeFrom(4));
  const int per_table = on_postgres() ? 1 : 4;
  for (const char* table : {"RSO", "RSOS", "RSOA", "RSOH", "PRO", "EMP"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(Triggers(table), per_table);
  }
  EXPECT_EQ(Triggers("PRC"), 0);
  if (!on_postgres()) {
    exec("INSERT INTO RSO (CODACCIDENTE, REVISOR) VALUES (77, 'ANA')");
    auto notice = connection().prepare("SELECT NOTICE FROM ZORVA_CHANGES ORDER BY SEQ DESC");
    ASSERT_NE(notice, nullptr);
    ASSERT_EQ(notice->step(), sqldb::StepResult::kRow);
    EXPECT_NE(std::string(notice->column_text(0)).find("\"RSO:REVISOR\":\"ANA\""),
              std::string::npos)
        << notice->column_text(0);
  }
}

ZORVA_ON_BOTH_ENGINES(Kd70Schema);

}  // namespace
