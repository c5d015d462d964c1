/*
 * Checks that one IniFile shared by four threads keeps each key written to it and lets the writing
 * thread read it back at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/ini_file.h"
#include "tests/platform/runtime/scratch_folder.h"

namespace rt {
namespace {

TEST(IniFileThreads, ConcurrentChangesThroughOneObjectAreAllKept) {
  testing::ScratchFolder folder;
  IniFile ini(folder / "ZORVA.INI");
  constexpr int kThreads = 4;
  constexpr int kKeysEach = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&ini, t] {
      for (int k = 0; k < kKeysEach; ++k) {
        const std::string key = "k" + std::to_string(t) + "_" + std::to_string(k);
        // Threads 0 and 2 write to Hilo0, threads 1 and 3 to Hilo1, so each section has two
        // competing writers, while the t in the key keeps their keys apart.
        EXPECT_TRUE(ini.set("Hilo" + std::to_string(t % 2), key, std::to_string(k)));
        EXPECT_EQ(ini.get("Hilo" + std::to_string(t % 2), key), std::to_string(k));
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(ini.keys("Hilo0").size() + ini.keys("Hilo1").size(),
            static_cast<std::size_t>(kThreads * kKeysEach));
  EXPECT_EQ(ini.get("Hilo1", "k3_9"), "9");
}

}  // namespace
}  // namespace rt
