#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>

#include "platform/appkit/error_class.h"

namespace appkit {
namespace {

// One handler serves every thread; each thread's procedure names are its own.
TEST(ErrorClassThreads, EachThreadKeepsItsOwnProcedureNames) {
  ErrorClass errors;
  errors.Init();
  std::latch named(2);
  std::string seen[2];
  std::string after[2];
  const auto run = [&](int i) {
    errors.SetProcedureName(i == 0 ? "zorva:BrwRSO" : "zorva:TreeApp");
    errors.SetProcedureName(i == 0 ? "zorva:FrmRSO" : "zorva:BrwRSOrpta");
    named.arrive_and_wait();  // both stacks are full at once
    seen[i] = errors.GetProcedureName();
    errors.SetProcedureName();
    after[i] = errors.GetProcedureName();
  };
  std::thread a(run, 0);
  std::thread b(run, 1);
  a.join();
  b.join();
  EXPECT_EQ(seen[0], "zorva:FrmRSO");
  EXPECT_EQ(seen[1], "zorva:BrwRSOrpta");
  EXPECT_EQ(after[0], "zorva:BrwRSO");
  EXPECT_EQ(after[1], "zorva:TreeApp");
  EXPECT_EQ(errors.GetProcedureName(), "") << "the test's own thread named nothing";
}

}  // namespace
}  // namespace appkit
