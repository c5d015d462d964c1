#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/sql/connection.h"
#include "platform/sql/thread_connection.h"
#include "tests/support/db/engine_test.h"

namespace {

using sqldb::StepResult;

class ConcurrentWrites : public testdb::EngineTest {};

// Two threads write at once, each in its own transactions on its own
// connection; the busy timeout (SQLite) or the server (PostgreSQL) queues
// them, and no row is lost.
TEST_P(ConcurrentWrites, TwoWritersLoseNothing) {
  exec("CREATE TABLE W (T INTEGER NOT NULL, N INTEGER NOT NULL)");
  constexpr int kRows = 100;
  std::vector<int> failures(2, 0);
  auto writer = [&](int t) {
    for (int n = 0; n < kRows; ++n) {
      sqldb::Connection* c = sqldb::thread_connection();
      if (!c) {
        ++failures[t];
        continue;
      }
      sqldb::Transaction tx(*c, sqldb::TxMode::kWrite);
      auto s = c->prepare("INSERT INTO W (T, N) VALUES (?, ?)");
      if (!tx.ok() || !s) {
        ++failures[t];
        continue;
      }
      s->bind_int(1, t);
      s->bind_int(2, n);
      if (s->step() != StepResult::kDone) {
        ++failures[t];
        continue;
      }
      s.reset();
      if (!tx.commit()) {
        ++failures[t];
      }
    }
  };
  std::thread a(writer, 0);
  std::thread b(writer, 1);
  a.join();
  b.join();
  EXPECT_EQ(failures[0], 0);
  EXPECT_EQ(failures[1], 0);
  auto count = connection().prepare("SELECT COUNT(*), COUNT(DISTINCT T * 1000 + N) FROM W");
  ASSERT_EQ(count->step(), StepResult::kRow);
  EXPECT_EQ(count->column_int(0), 2 * kRows);
  EXPECT_EQ(count->column_int(1), 2 * kRows);
}

ZORVA_ON_BOTH_ENGINES(ConcurrentWrites);

}  // namespace
