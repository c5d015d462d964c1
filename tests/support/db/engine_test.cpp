/*
 * Creates and removes the scratch database behind each engine test. SetUp asks ScratchDatabase for
 * one, a file in a new folder for SQLite or a new schema for PostgreSQL, and makes it the
 * process's database; connection() and exec() then work through the calling thread's connection.
 * TearDown closes that connection before the database is destroyed.
 */
#include "tests/support/db/engine_test.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/sql/thread_connection.h"

namespace testdb {

namespace {

// Process id, a running counter and a random number keep names apart between processes and within
// one, for example "4321_0_87654".
std::string unique_suffix() {
  static std::atomic<int> counter{0};
  std::random_device device;
  return std::to_string(getpid()) + "_" + std::to_string(counter.fetch_add(1)) + "_" +
         std::to_string(device() % 1000000);
}

}  // namespace

bool postgres_configured() {
  const char* server = std::getenv("ZORVA_TEST_PG");
  return server && *server;
}

std::unique_ptr<ScratchDatabase> ScratchDatabase::create(sqldb::Engine engine,
                                                         std::string& reason) {
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<ScratchDatabase> db(new ScratchDatabase);
  db->engine_ = engine;
  if (engine == sqldb::Engine::kSqlite) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("zorva-db-" + unique_suffix() + "-XXXXXX"))
            .string();
    // mkdtemp writes the real name over the X's in place, so pattern names the new folder from
    // here on.
    if (!mkdtemp(pattern.data())) {
      reason = "cannot make a scratch folder";
      return nullptr;
    }
    db->folder_ = pattern;
    db->setting_ = pattern + "/test.db";
    return db;
  }
  if (!postgres_configured()) {
    reason = "ZORVA_TEST_PG is not set";
    return nullptr;
  }
  db->server_ = std::getenv("ZORVA_TEST_PG");
  db->schema_ = "zt_" + unique_suffix();
  sqldb::Error error;
  auto admin = sqldb::open(db->server_, error);
  if (!admin || !admin->execute("CREATE SCHEMA " + db->schema_)) {
    reason = "cannot make a scratch schema: " + (admin ? admin->last_error().text : error.text);
    // The destructor drops whatever schema_ names, so it is cleared when none was made.
    db->schema_.clear();
    return nullptr;
  }
  // The search path makes unqualified table names resolve to the scratch schema.
  db->setting_ = db->server_ + " options='-c search_path=" + db->schema_ + "'";
  return db;
}

ScratchDatabase::~ScratchDatabase() {
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  if (!schema_.empty()) {
    sqldb::Error error;
    if (auto admin = sqldb::open(server_, error)) {
      // CASCADE is needed because the schema still holds the test's tables.
      admin->execute("DROP SCHEMA " + schema_ + " CASCADE");
    }
  }
}

void EngineTest::SetUp() {
  std::string reason;
  database_ = ScratchDatabase::create(GetParam(), reason);
  if (!database_) {
    // Only a PostgreSQL run without a server is skipped; a configured server that cannot be used
    // is a failure.
    if (GetParam() == sqldb::Engine::kPostgres && !postgres_configured()) {
      GTEST_SKIP() << reason;
    }
    FAIL() << reason;
  }
  sqldb::set_database(database_->setting());
}

void EngineTest::TearDown() {
  sqldb::close_thread_connection();
  sqldb::set_database("");
  database_.reset();
}

sqldb::Connection& EngineTest::connection() {
  sqldb::Error error;
  sqldb::Connection* connection = sqldb::thread_connection(&error);
  if (!connection) {
    ADD_FAILURE() << "no connection: " << error.text;
    // A reference cannot be null, so there is nothing to return and the whole test process stops.
    std::abort();
  }
  return *connection;
}

void EngineTest::exec(const std::string& sql) {
  auto& c = connection();
  ASSERT_TRUE(c.execute(sql)) << sql << ": " << c.last_error().text;
}

// These become part of test names, where GoogleTest takes only letters, digits and underscores.
std::string engine_name(const ::testing::TestParamInfo<sqldb::Engine>& info) {
  return info.param == sqldb::Engine::kSqlite ? "Sqlite" : "Postgres";
}

}  // namespace testdb

namespace sqldb {

// GoogleTest finds PrintTo by the argument's namespace, so these overloads have to live in sqldb.
void PrintTo(Engine engine, std::ostream* out) {
  *out << (engine == Engine::kSqlite ? "SQLite" : "PostgreSQL");
}

void PrintTo(ErrorKind kind, std::ostream* out) {
  // Indexed by the enum's value, so the names must keep the order of ErrorKind, and a new kind
  // needs its name here.
  static const char* const names[] = {"none",   "duplicate key", "constraint", "connection", "busy",
                                      "syntax", "bad value",     "other",      "cancelled"};
  *out << names[static_cast<int>(kind)];
}

}  // namespace sqldb
