// What the module keeps per thread: each thread's error status, the views a
// window procedure binds on its first run on a thread (closed when the thread
// ends, even though the window closed them already) and the e-mail file,
// released after the views.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/appkit/error_status.h"
#include "platform/runtime/headless_driver.h"
#include "tests/zorva/module/module_database.h"
#include "tests/zorva/module/test_window.h"
#include "zorva/module/thread_life.h"

namespace zorva_test {
namespace {

class ThreadEnd : public ModuleDatabaseTest {
 protected:
  void SetUp() override {
    ModuleDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    add_group_rights(kProcedure, "11111");
    TestViews::closes = 0;
    TestViews::destroyed = 0;
  }

  rt::HeadlessDriver driver_;
};

TEST_P(ThreadEnd, ViewsBoundOnceAreClosedAgainWhenTheThreadEnds) {
  std::atomic<int> bound{-1};
  std::atomic<int> closes_when_mail_released{-1};
  const rt::ThreadNumber thread = driver_.start([&] {
    zorva::BindMailFile([&] { closes_when_mail_released = TestViews::closes.load(); });
    PruebaMarco();
    PruebaMarco();
    bound = static_cast<int>(zorva::BoundProcedures().size());
  });
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    auto window = driver_.wait_window(thread);
    ASSERT_TRUE(window) << window.error();
    ASSERT_TRUE(driver_.press(*window, kClose));
  }
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_EQ(bound, 1) << "bound on the first run only";
  EXPECT_EQ(TestViews::closes, 3) << "closed by each window and once more at the thread's end";
  EXPECT_EQ(TestViews::destroyed, 1);
  EXPECT_EQ(closes_when_mail_released, 3) << "the e-mail file goes after the views";
}

TEST_P(ThreadEnd, AnotherThreadsAccessCheckLeavesThisWindowsRights) {
  add_group_rights("zorva:Otro", "10000");
  // Another procedure thread checks its access while this window opens.
  TestWindow::during_opening = [] {
    std::thread other(
        [] { vlx::O_VERIFI(kd70::VLX.USUARIO.str(), kd70::VLX.APLICACION.str(), "zorva:Otro"); });
    other.join();
  };
  const rt::ThreadNumber thread = driver_.start(&PruebaMarco);
  auto window = driver_.wait_window(thread);
  TestWindow::during_opening = nullptr;
  ASSERT_TRUE(window) << window.error();
  for (const char* control : {kInsert, kChange, kDelete}) {
    SCOPED_TRACE(control);
    auto state = driver_.control(*window, control);
    ASSERT_TRUE(state) << state.error();
    EXPECT_FALSE(state->hidden);
  }
  ASSERT_TRUE(driver_.press(*window, kClose));
  ASSERT_TRUE(driver_.wait_thread_end(thread));
}

TEST_P(ThreadEnd, EachThreadHasItsOwnStatusAndViews) {
  std::atomic<const appkit::ErrorStatusClass*> first{nullptr};
  std::atomic<const appkit::ErrorStatusClass*> second{nullptr};
  std::atomic<int> mail_bound_twice{-1};
  // A thread the runtime did not start ends its module state at exit too.
  std::thread plain([&] {
    first = &zorva::ModuleErrorStatus();
    zorva::ModuleErrorStatus().PushProcedure("zorva:BrwRSO");
    zorva::BindThreadViews<TestViews>(kProcedure);
    zorva::BindMailFile([] {});
    mail_bound_twice = zorva::BindMailFile([] {}) ? 1 : 0;
  });
  plain.join();
  EXPECT_EQ(TestViews::closes, 1);
  EXPECT_EQ(TestViews::destroyed, 1);
  EXPECT_EQ(mail_bound_twice, 0);

  const rt::ThreadNumber thread = driver_.start([&] {
    second = &zorva::ModuleErrorStatus();
    EXPECT_EQ(zorva::ModuleErrorStatus().Depth(), 0u) << "a fresh status";
    EXPECT_TRUE(zorva::BoundProcedures().empty());
    EXPECT_FALSE(zorva::MailFileBound());
  });
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_NE(first.load(), nullptr);
  EXPECT_NE(second.load(), &zorva::ModuleErrorStatus());
  EXPECT_NE(first.load(), &zorva::ModuleErrorStatus());
}

ZORVA_ON_BOTH_ENGINES(ThreadEnd);

}  // namespace
}  // namespace zorva_test
