#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sql/connection.h"

namespace testdb {

// An empty database of its own for one test: a file in a fresh folder on
// SQLite, a fresh schema (first on the search path) on the server that
// ZORVA_TEST_PG names on PostgreSQL. Removed when destroyed.
class ScratchDatabase {
 public:
  // Null, with `reason` set, when the engine cannot be used here.
  static std::unique_ptr<ScratchDatabase> create(sqldb::Engine engine, std::string& reason);
  ~ScratchDatabase();

  sqldb::Engine engine() const { return engine_; }
  // The database setting that reaches it, for sqldb::set_database or sqldb::open.
  const std::string& setting() const { return setting_; }

 private:
  ScratchDatabase() = default;

  sqldb::Engine engine_ = sqldb::Engine::kSqlite;
  std::string setting_;
  std::string folder_;  // SQLite
  std::string schema_;  // PostgreSQL
  std::string server_;
};

// True when ZORVA_TEST_PG is set.
bool postgres_configured();

// The base of engine tests: each test runs once per engine (ZORVA_ON_BOTH_ENGINES),
// with a scratch database set as the process's database. PostgreSQL runs are
// skipped without ZORVA_TEST_PG. A derived SetUp calls this one first and
// returns when IsSkipped().
class EngineTest : public ::testing::TestWithParam<sqldb::Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;

  sqldb::Engine engine() const { return GetParam(); }
  bool on_postgres() const { return GetParam() == sqldb::Engine::kPostgres; }
  const std::string& setting() const { return database_->setting(); }
  // This thread's connection to the scratch database (the test fails if none).
  sqldb::Connection& connection();
  // Runs SQL that must work.
  void exec(const std::string& sql);

 private:
  std::unique_ptr<ScratchDatabase> database_;
};

std::string engine_name(const ::testing::TestParamInfo<sqldb::Engine>& info);

}  // namespace testdb

namespace sqldb {
// Names the engine in test output.
void PrintTo(Engine engine, std::ostream* out);
void PrintTo(ErrorKind kind, std::ostream* out);
}  // namespace sqldb

#define ZORVA_ON_BOTH_ENGINES(Suite)                                                            \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                      \
                           ::testing::Values(sqldb::Engine::kSqlite, sqldb::Engine::kPostgres), \
                           ::testdb::engine_name)
