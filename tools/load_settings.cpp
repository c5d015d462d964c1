#include "tools/load_settings.h"

namespace admin {
namespace {

std::string Pragma(sqldb::Connection& connection, const std::string& name) {
  auto statement = connection.prepare("PRAGMA " + name);
  if (!statement || statement->step() != sqldb::StepResult::kRow) {
    return {};
  }
  return "PRAGMA " + name + " = " + std::to_string(statement->column_int(0)) + "; ";
}

}  // namespace

LoadSettings::LoadSettings(sqldb::Connection& connection) : connection_(connection) {
  if (connection.engine() == sqldb::Engine::kPostgres) {
    // SET LOCAL ends with the transaction.
    ok_ = connection.execute(
        "SET LOCAL jit = off; SET LOCAL maintenance_work_mem = '1GB'; "
        "SET LOCAL max_parallel_maintenance_workers = 4");
    return;
  }
  restore_ = Pragma(connection, "cache_size");
  // A quarter of a gigabyte of page cache keeps an index build's sort in memory.
  ok_ = connection.execute("PRAGMA cache_size = -262144");
}

const char* IndexSessionSettings() {
  return "SET jit = off; SET maintenance_work_mem = '256MB'; "
         "SET max_parallel_maintenance_workers = 2";
}

LoadSettings::~LoadSettings() {
  if (!restore_.empty()) {
    connection_.execute(restore_);
  }
}

LoadJournal::LoadJournal(sqldb::Connection& connection) : connection_(connection) {
  if (connection.engine() != sqldb::Engine::kSqlite || connection.in_transaction()) {
    return;
  }
  // Another connection to the database keeps it in WAL mode (the switch is
  // refused): the load then runs in it.
  auto mode = connection.prepare("PRAGMA journal_mode = TRUNCATE");
  switched_ = mode && mode->step() == sqldb::StepResult::kRow && mode->column_text(0) == "truncate";
}

LoadJournal::~LoadJournal() {
  if (switched_) {
    connection_.execute("PRAGMA journal_mode = WAL");
  }
}

}  // namespace admin
