/*
 * Puts the kd70 globals and the RSO request table under several threads at once. The first test
 * needs no database and hammers shared and per-thread globals; the second inserts requests from
 * two threads and runs once per engine. Workers only note what they saw, and the main thread
 * judges the notes after joining them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"

namespace {

// Windows opening on several threads overwrite the current procedure while
// others read it: every read is one whole name, never a mix of two.
TEST(Kd70Globals, TheCurrentProcedureIsReadWholeWhileOthersWriteIt) {
  const std::vector<std::string> names = {"zorva:BrwRSO", "Zorva:SlcRSOrpta", "zorva:FrmRSOS"};
  std::atomic<bool> torn{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // At one value of i the three threads pick three different names: for i = 1, thread 0
        // takes names[1], thread 1 names[2] and thread 2 names[0].
        kd70::VLX.PROCESO = names[(t + i) % names.size()];
        kd70::VLX.A_ADI = static_cast<uint8_t>(i % 2);
        // The name read may be another thread's, so the check asks only that it is one of the
        // three.
        const std::string seen = kd70::VLX.PROCESO.str();
        if (std::find(names.begin(), names.end(), seen) == names.end()) {
          torn = true;
        }
        kd70::GlobalRequest = static_cast<uint8_t>(t);
        // Unlike PROCESO, this value must be the thread's own: a shared one could show another
        // thread's number here.
        if (kd70::GlobalRequest != t) {
          torn = true;
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_FALSE(torn);
  EXPECT_LE(kd70::VLX.A_ADI.load(), 1);
}

class Kd70Threads : public testdb::EngineTest {};

// Two procedure threads adding requests at once draw different numbers.
TEST_P(Kd70Threads, RequestsAddedFromTwoThreadsGetDistinctNumbers) {
  std::string message;
  ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
  constexpr int kEach = 25;
  // Sized before the threads start, and each thread appends only to its own list, so no lock is
  // needed.
  std::vector<std::vector<int32_t>> numbers(2);
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        kd70::Access().RSO.Clear();
        kd70::RSO.DESCRIPCION = "hilo " + std::to_string(t);
        if (kd70::Access().RSO.Insert() == data::Level::kBenign) {
          // Insert leaves the number it drew in the record, so it is read back only after success.
          numbers[t].push_back(kd70::RSO.CODACCIDENTE);
        }
      }
      sqldb::close_thread_connection();
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  std::set<int32_t> all;
  for (const auto& list : numbers) {
    EXPECT_EQ(list.size(), static_cast<std::size_t>(kEach));
    all.insert(list.begin(), list.end());
  }
  // The set drops repeats: 50 inserts sharing one number would leave 49.
  EXPECT_EQ(all.size(), static_cast<std::size_t>(2 * kEach));
}

ZORVA_ON_BOTH_ENGINES(Kd70Threads);

}  // namespace
