#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/runtime/file_lock.h"
#include "tests/platform/runtime/scratch_folder.h"

namespace rt {
namespace {

TEST(FileLockThreads, OneHolderAtATimeAcrossThreads) {
  testing::ScratchFolder folder;
  const auto target = folder / "cuerpo.txt";
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  std::atomic<bool> inside{false};
  std::atomic<int> overlaps{0};
  std::atomic<int> entries{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int r = 0; r < kRounds; ++r) {
        auto lock = FileLock::acquire(target);
        ASSERT_TRUE(lock.has_value());
        if (inside.exchange(true)) {
          ++overlaps;
        }
        ++entries;
        std::this_thread::yield();
        inside.store(false);
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(entries.load(), kThreads * kRounds);
}

}  // namespace
}  // namespace rt
