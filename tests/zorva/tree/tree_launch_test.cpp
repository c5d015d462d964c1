// The tree starting procedures on threads of their own, hiding itself and
// telling the main thread, and showing again on the main thread's event.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/runtime/front_end.h"
#include "tests/zorva/tree/tree_window.h"

namespace zorva_test {
namespace {

constexpr int kEmpleados = 13;  // Pex:SlcEMP, once the tree is expanded
constexpr int kConsultas = 8;   // a folder, once the tree is expanded

class TreeLaunch : public TreeWindowTest {
 protected:
  // The tree open, expanded, with the hide flag given.
  rt::WindowId OpenExpanded(const char* hide_flag) {
    AllowEverything();
    kd70::VLX.OCULTAARBOL = hide_flag;
    const rt::WindowId window = Open();
    EXPECT_TRUE(driver_.press(window, tree::kButton7));
    return window;
  }

  // The notification the tree sent when it hid itself.
  rt::Notification HiddenNotice() {
    auto hidden = driver_.wait_notification();
    EXPECT_TRUE(hidden) << hidden.error();
    if (!hidden) {
      return {};
    }
    EXPECT_EQ(hidden->code, zorva::kTreeHiddenCode);
    EXPECT_EQ(hidden->from_thread, tree_thread_);
    return *hidden;
  }

  // A window the tree did not open itself, waited for: what a launch started
  // opens on its own thread in its own time. 0 when none came.
  rt::WindowId OtherWindow(rt::WindowId tree_window) {
    const auto deadline = std::chrono::steady_clock::now() + driver_.timeout();
    while (std::chrono::steady_clock::now() < deadline) {
      for (rt::WindowId opened : driver_.open_windows()) {
        if (opened != tree_window) {
          return opened;
        }
      }
      std::this_thread::yield();
    }
    return 0;
  }

  // The launched procedure's window is up on a thread that is not the tree's.
  void ExpectRunning(rt::ThreadNumber thread) {
    ASSERT_NE(thread, 0);
    ASSERT_NE(thread, tree_thread_);
    Started(thread);
    auto window = driver_.wait_window(thread);
    EXPECT_TRUE(window) << window.error();
  }
};

TEST_P(TreeLaunch, WithTheHideFlagALaunchHidesTheTreeUntilTheMainThreadShowsIt) {
  const rt::WindowId window = OpenExpanded("1");
  ASSERT_TRUE(driver_.open_row(window, tree::kList1, kEmpleados));
  const rt::Notification hidden = HiddenNotice();
  ExpectRunning(static_cast<rt::ThreadNumber>(hidden.parameter));
  EXPECT_TRUE(IsHidden(window));
  EXPECT_EQ(Selected(window), kEmpleados);

  ASSERT_TRUE(rt::post(window, rt::Event::user(zorva::kShowTreeEvent)));
  ASSERT_TRUE(driver_.wait_idle(window));
  EXPECT_FALSE(IsHidden(window));

  ASSERT_TRUE(driver_.press(window, tree::kButton4));
  EXPECT_EQ(HiddenNotice().parameter, hidden.parameter) << "the last thread launched";
  EXPECT_TRUE(IsHidden(window));
}

TEST_P(TreeLaunch, WithoutTheHideFlagTheTreeStaysAndRemembersTheLaunch) {
  const rt::WindowId window = OpenExpanded("0");
  ASSERT_TRUE(driver_.press(window, tree::kButton4));
  EXPECT_EQ(HiddenNotice().parameter, 0) << "nothing launched yet";
  ASSERT_TRUE(rt::post(window, rt::Event::user(zorva::kShowTreeEvent)));
  ASSERT_TRUE(driver_.wait_idle(window));

  ASSERT_TRUE(driver_.open_row(window, tree::kList1, kEmpleados));
  EXPECT_FALSE(SentNotification());
  EXPECT_FALSE(IsHidden(window));
  ASSERT_TRUE(driver_.press(window, tree::kButton4));
  const auto launched = static_cast<rt::ThreadNumber>(HiddenNotice().parameter);
  ExpectRunning(launched);
}

TEST_P(TreeLaunch, TheRootAndTheFoldersStartNothing) {
  const rt::WindowId window = OpenExpanded("1");
  for (int row : {1, 2, kConsultas}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(driver_.open_row(window, tree::kList1, row));
    EXPECT_FALSE(SentNotification());
    EXPECT_FALSE(IsHidden(window));
    EXPECT_EQ(Selected(window), row);
    EXPECT_EQ(driver_.open_windows().size(), 1u);
  }
  ASSERT_TRUE(driver_.press(window, tree::kButton4));
  EXPECT_EQ(HiddenNotice().parameter, 0);
}

TEST_P(TreeLaunch, TheFlatListLaunchesWhenExact) {
  const rt::WindowId window = OpenExpanded("1");
  ASSERT_TRUE(driver_.press(window, tree::kButton8));
  ASSERT_TRUE(driver_.check(window, tree::kExact, true));
  ASSERT_TRUE(driver_.open_row(window, tree::kList2, kEmpleados));
  const rt::Notification hidden = HiddenNotice();
  ExpectRunning(static_cast<rt::ThreadNumber>(hidden.parameter));
  EXPECT_EQ(Selected(window), kEmpleados);
}

TEST_P(TreeLaunch, TheUserProcessesButtonStartsTheirBrowseOnAThreadOfItsOwn) {
  const rt::WindowId window = OpenExpanded("1");
  ASSERT_TRUE(driver_.press(window, tree::kButton1));
  EXPECT_FALSE(SentNotification()) << "this button never hides the tree";
  const rt::WindowId browse = OtherWindow(window);
  ASSERT_NE(browse, 0);
  ExpectRunning(driver_.window(browse)->thread);
}

ZORVA_ON_BOTH_ENGINES(TreeLaunch);

}  // namespace
}  // namespace zorva_test
