/*
 * Slows chosen SQLite reads through an auto extension: the constructor stores the table and pause,
 * then registers InstallOn, which gives each new connection PauseStep as its progress handler.
 * PauseStep runs on whichever thread is stepping a statement, so the settings are shared under the
 * mutex.
 */
#include "tests/support/db/slow_sqlite_reads.h"

#include <sqlite3.h>

#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

namespace testdb {
namespace {

// What the progress handler reads, set while a SlowSqliteReads lives.
std::mutex settings_mutex;
std::string slow_table;
std::chrono::milliseconds slow_pause{0};

bool ReadsSlowTable(sqlite3* db) {
  std::lock_guard lock(settings_mutex);
  if (slow_table.empty()) {
    return false;
  }
  // The handler is told the connection, not the statement, so one busy statement that matches
  // slows whatever runs on it. The match is by substring: RSO also finds statements naming RSOS.
  for (sqlite3_stmt* statement = sqlite3_next_stmt(db, nullptr); statement != nullptr;
       statement = sqlite3_next_stmt(db, statement)) {
    const char* sql = sqlite3_sql(statement);
    if (sqlite3_stmt_busy(statement) != 0 && sql != nullptr &&
        std::string_view{sql}.find(slow_table) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

int PauseStep(void* db) {
  if (ReadsSlowTable(static_cast<sqlite3*>(db))) {
    // The pause is copied out so that the lock is not held during the sleep, which would make
    // other connections queue behind it.
    std::chrono::milliseconds pause;
    {
      std::lock_guard lock(settings_mutex);
      pause = slow_pause;
    }
    std::this_thread::sleep_for(pause);
  }
  return 0;  // go on: only an interrupt stops the statement
}

// Called by SQLite for every connection it opens while registered.
int InstallOn(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_progress_handler(db, 1, PauseStep, db);
  return SQLITE_OK;
}

void (*Entry())() {
  return reinterpret_cast<void (*)()>(&InstallOn);
}

}  // namespace

SlowSqliteReads::SlowSqliteReads(std::string table, std::chrono::milliseconds pause) {
  {
    std::lock_guard lock(settings_mutex);
    slow_table = std::move(table);
    slow_pause = pause;
  }
  sqlite3_auto_extension(Entry());
}

SlowSqliteReads::~SlowSqliteReads() {
  sqlite3_cancel_auto_extension(Entry());
  std::lock_guard lock(settings_mutex);
  // Connections still open keep their handler; the empty name is what turns it off.
  slow_table.clear();
}

}  // namespace testdb
