/*
 * Checks how connections behave when several threads use the database: two writers commit row by
 * row at the same time without losing any, and a thread's session disappears from the server after
 * the thread ends. Each thread works through its own sqldb::thread_connection(), and the fixture's
 * connection reads the outcome after the threads are joined.
 */
#include <gtest/gtest.h>

#include <chrono>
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
  // One slot per writer, so the threads never touch the same element and need no lock.
  std::vector<int> failures(2, 0);
  auto writer = [&](int t) {
    for (int n = 0; n < kRows; ++n) {
      sqldb::Connection* c = sqldb::thread_connection();
      if (!c) {
        ++failures[t];
        continue;
      }
      // Each row has a transaction of its own. Any `continue` below leaves it uncommitted, so that
      // row is rolled back and counted as a failure.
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
      // The statement is released before the commit, so none is still in use on the connection
      // when the transaction ends.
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
  // T * 1000 + N is different for each pair because N stays below 100: writer 1, row 42 gives
  // 1042. Both counts must be 200, so a lost row and a repeated one would each show.
  auto count = connection().prepare("SELECT COUNT(*), COUNT(DISTINCT T * 1000 + N) FROM W");
  ASSERT_EQ(count->step(), StepResult::kRow);
  EXPECT_EQ(count->column_int(0), 2 * kRows);
  EXPECT_EQ(count->column_int(1), 2 * kRows);
}

// A thread's connection ends with the thread: the server sees it go.
TEST_P(ConcurrentWrites, AThreadsConnectionClosesWhenTheThreadEnds) {
  if (!on_postgres()) {
    GTEST_SKIP() << "only a server shows its sessions";
  }
  std::string backend;
  std::thread([&] {
    auto s = sqldb::thread_connection()->prepare("SELECT pg_backend_pid()");
    if (s && s->step() == StepResult::kRow) {
      backend = std::string(s->column_text(0));
    }
  }).join();
  ASSERT_FALSE(backend.empty());
  // The server may list a session for a moment after its client has gone, so the query is repeated
  // for up to ten seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int64_t alive = 1;
  while (alive != 0 && std::chrono::steady_clock::now() < deadline) {
    auto s = connection().prepare("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + backend);
    ASSERT_EQ(s->step(), StepResult::kRow);
    alive = s->column_int(0);
    if (alive != 0) {
      std::this_thread::yield();
    }
  }
  EXPECT_EQ(alive, 0);
}

ZORVA_ON_BOTH_ENGINES(ConcurrentWrites);

}  // namespace
