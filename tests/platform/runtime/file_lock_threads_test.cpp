/*
 * Sets four threads on one path's FileLock, first to see that no two are ever between acquire and
 * release at once, then to see that a read, append and atomic replace under the lock loses no
 * line. A round takes its own lock inside the loop body, so the end of the body releases it. The
 * totals are read only after the joins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/runtime/atomic_file.h"
#include "platform/runtime/file_lock.h"
#include "tests/platform/runtime/scratch_folder.h"

namespace rt {
namespace {

TEST(FileLockThreads, OneHolderAtATimeAcrossThreads) {
  testing::ScratchFolder folder;
  // Nothing creates this file here, so the lock falls on the folder throughout.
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
        // A failed ASSERT leaves only this lambda: the thread ends early and the entry count falls
        // short too.
        ASSERT_TRUE(lock.has_value());
        // exchange returns the old value; true means another thread is still inside.
        if (inside.exchange(true)) {
          ++overlaps;
        }
        ++entries;
        std::this_thread::yield();
        // Cleared before the lock goes at the end of the body; later, the next holder could find
        // it still set.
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

// Read, change and replace under the lock, on many threads: as the file is
// replaced, the lock goes with it, so no change is lost and no temporary stays.
TEST(FileLockThreads, RewritesUnderTheLockLoseNoChange) {
  testing::ScratchFolder folder;
  const auto target = folder / "cuerpo.txt";
  constexpr int kThreads = 4;
  constexpr int kRounds = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        auto lock = FileLock::acquire(target);
        ASSERT_TRUE(lock.has_value());
        std::ifstream in(target, std::ios::binary);
        // In the very first round there is no file yet and the text is empty.
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        in.close();
        text += std::to_string(t) + "\n";
        std::string error;
        ASSERT_TRUE(write_file_atomically(target, text, *lock, &error)) << error;
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  std::ifstream in(target, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // 4 threads by 25 rounds make 100 lines; an overwritten change would leave fewer.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kThreads * kRounds);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace rt
