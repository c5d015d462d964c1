/*
 * Runs the data layer from several threads at once and checks that no number is drawn twice, no
 * row is lost and the schema is made without a failure. Each thread works with its own record
 * buffers and connection, so what the threads share is the database and the result vectors, where
 * each writes to its own element. Results are read after the joins.
 */
#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/schema.h"
#include "platform/sql/thread_connection.h"
#include "tests/platform/data/desk_tables.h"

namespace {

using data::Level;
using desk::requests;
using desk::responses;
using desk::RSO;
using desk::RSOS;

class DataThreads : public desk::DeskTest {
 protected:
  // Runs `work(t)` on two threads at once; each thread has its own buffers
  // and connection.
  template <class Work>
  void on_two_threads(Work work) {
    // The callers' lambdas capture locals by reference, so both threads have to be joined before
    // this method returns.
    std::thread a(work, 0);
    std::thread b(work, 1);
    a.join();
    b.join();
  }
};

TEST_P(DataThreads, TwoThreadsPrimingRequestsNeverShareANumber) {
  constexpr int kEach = 40;
  std::vector<std::vector<int32_t>> drawn(2);
  std::vector<int> failures(2, 0);
  on_two_threads([&](int t) {
    for (int i = 0; i < kEach; ++i) {
      if (requests().Prime() != Level::kBenign) {
        ++failures[t];
        continue;
      }
      // The number is read between Prime and Insert, so one that was drawn but failed to insert
      // still takes part in the duplicate check.
      drawn[t].push_back(RSO().CODACCIDENTE);
      RSO().REVISOR = t ? "B" : "A";
      if (requests().Insert() != Level::kBenign) {
        ++failures[t];
      }
    }
  });
  EXPECT_EQ(failures[0] + failures[1], 0) << data::last_error().engine_text;
  std::set<int32_t> all(drawn[0].begin(), drawn[0].end());
  all.insert(drawn[1].begin(), drawn[1].end());
  // The set drops duplicates: 80 entries from two threads of 40 mean that no number was drawn
  // twice.
  EXPECT_EQ(all.size(), 2u * kEach);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSO"), 2 * kEach);
  EXPECT_EQ(*all.rbegin(), 2 * kEach);
  EXPECT_TRUE(reporter.reports.empty());
}

TEST_P(DataThreads, TwoThreadsInsertingResponsesLoseNothing) {
  add_request(1, 2026, 1, 1, 1, "E07", 1);
  constexpr int kEach = 40;
  std::vector<int> failures(2, 0);
  on_two_threads([&](int t) {
    for (int i = 0; i < kEach; ++i) {
      responses().Clear();
      RSOS().CODACCIDENTE = 1;
      // Thread 0 takes the odd numbers 1 to 79 and thread 1 the even ones 2 to 80, so the unique
      // key (CODACCIDENTE, CNS) can't collide and a failure comes from the concurrency.
      RSOS().CNS = 2 * i + t + 1;
      RSOS().INDDEFINTIVA = "3";
      RSOS().IDFUNCIONARIO = t ? "B" : "A";
      if (responses().Insert() != Level::kBenign) {
        ++failures[t];
      }
    }
  });
  EXPECT_EQ(failures[0] + failures[1], 0) << data::last_error().engine_text;
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSOS WHERE CODACCIDENTE = 1"), 2 * kEach);
  EXPECT_EQ(count("SELECT MAX(CNS) FROM RSOS"), 2 * kEach);
}

// An empty scratch database, the schema not yet made.
class SchemaThreads : public testdb::EngineTest {};

TEST_P(SchemaThreads, ProgramsStartingTogetherOnAnEmptyDatabaseAllFindTheSchema) {
  constexpr int kPrograms = 3;
  std::latch start(kPrograms);
  std::vector<std::string> failures(kPrograms);
  std::vector<std::thread> programs;
  for (int i = 0; i < kPrograms; ++i) {
    // The index is captured by value because the loop changes it while the threads run.
    programs.emplace_back([&, i] {
      sqldb::Error error;
      std::string message;
      sqldb::Connection* own = sqldb::thread_connection(&error);
      // Arrival comes before the null check: a thread that left early without a connection would
      // keep the others waiting at the latch for ever.
      start.arrive_and_wait();
      if (own == nullptr || !data::ensure_schema(*own, desk::dictionary(), {}, error, message)) {
        // The ": " makes the entry non-empty even if both texts are empty, so a failure can't look
        // like a success.
        failures[i] = message + ": " + error.text;
      }
      sqldb::close_thread_connection();
    });
  }
  for (auto& program : programs) {
    program.join();
  }
  for (int i = 0; i < kPrograms; ++i) {
    EXPECT_EQ(failures[i], "") << "program " << i;
  }
  int version = -1;
  sqldb::Error error;
  EXPECT_TRUE(data::schema_version(connection(), version, error)) << error.text;
  EXPECT_EQ(version, desk::dictionary().version());
}

ZORVA_ON_BOTH_ENGINES(DataThreads);
ZORVA_ON_BOTH_ENGINES(SchemaThreads);

}  // namespace
