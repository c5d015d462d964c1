#pragma once

#include <chrono>
#include <string>

namespace testdb {

// While it lives, the SQLite connections opened in this process run each
// statement whose text names `table` slowly: a progress handler sleeps
// `pause` at every step of the statement's program, so a few rows take
// seconds to read. Nothing else changes: the statement gives the rows it
// gives, and sqlite3_interrupt stops it at its next step. Connections opened
// before it or after it are untouched, and those opened while it lived run
// at full speed again once it is gone. One at a time.
class SlowSqliteReads {
 public:
  explicit SlowSqliteReads(std::string table,
                           std::chrono::milliseconds pause = std::chrono::milliseconds{20});
  ~SlowSqliteReads();
  SlowSqliteReads(const SlowSqliteReads&) = delete;
  SlowSqliteReads& operator=(const SlowSqliteReads&) = delete;
};

}  // namespace testdb
