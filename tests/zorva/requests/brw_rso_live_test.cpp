// The request browse open on its thread while another program and another
// thread write its tables: the list follows within a second, keeping the
// highlighted request (or the one after it) and the focus.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/suite/kd70/writer_program.h"
#include "tests/zorva/requests/brw_rso_fixture.h"

namespace brw_rso_test {
namespace {

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

class BrwRsoLive : public BrwRsoTest {
 protected:
  // Waits, as a user looks at the screen, until the window shows `seen`.
  bool Shows(rt::WindowId window, const std::function<bool()>& seen) {
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < give_up) {
      (void)driver_.wait_idle(window);
      if (seen()) {
        return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
};

TEST_P(BrwRsoLive, AnotherProgramsWritesReachTheOpenListKeepingTheHighlight) {
  Allow("11111");
  for (int number = 1; number <= 4; ++number) {
    add_request(number, kYear);
  }
  const rt::WindowId window = Open();
  ASSERT_TRUE(driver_.type(window, ui::kLocator, "2"));
  ASSERT_EQ(State(window, ui::kRequestList).selected_row, 2);
  ASSERT_TRUE(driver_.focus(window, ui::kLocator));
  const rt::ControlId focused = driver_.window(window)->state.focus;
  kd70_test::WriterProgram other(setting());

  // A new request: listed, the highlight and the focus where they were.
  ASSERT_EQ(other.Ask("insert 9 E1"), "ok");
  EXPECT_TRUE(Shows(window, [&] { return Numbers(window, ui::kRequestList).size() == 5; }));
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"1", "2", "3", "4", "9"}));
  EXPECT_EQ(State(window, ui::kRequestList).selected_row, 2);
  EXPECT_EQ(State(window, ui::kDescription).text, "Requerimiento 2");
  EXPECT_EQ(driver_.window(window)->state.focus, focused);

  // The highlighted request changed: the window shows it as it is now.
  ASSERT_EQ(other.Ask("read 2"), "ok Requerimiento 2");
  ASSERT_EQ(other.Ask("change Cambiado en otro programa"), "ok");
  EXPECT_TRUE(Shows(
      window, [&] { return State(window, ui::kDescription).text == "Cambiado en otro programa"; }));
  EXPECT_EQ(State(window, ui::kRequestList).selected_row, 2);

  // The highlighted request deleted: the one after it takes its place.
  ASSERT_EQ(other.Ask("delete"), "ok");
  EXPECT_TRUE(Shows(window, [&] { return Numbers(window, ui::kRequestList).size() == 4; }));
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"1", "3", "4", "9"}));
  EXPECT_EQ(State(window, ui::kRequestList).selected_row, 2);
  EXPECT_EQ(State(window, ui::kDescription).text, "Requerimiento 3");

  // A final response saved on another thread of this program: its request
  // leaves the default list (solved requests are not shown).
  std::thread writer(
      [this] { run("INSERT INTO RSOS (CODACCIDENTE, CNS, INDDEFINTIVA) VALUES (4, 1, '1')", {}); });
  writer.join();
  EXPECT_TRUE(Shows(window, [&] { return Numbers(window, ui::kRequestList).size() == 3; }));
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"1", "3", "9"}));
  Close(window);
}

// A rolled-back write changes nothing on screen, and a burst of writes by
// another program ends with the list showing the last of them.
TEST_P(BrwRsoLive, ABurstEndsShowingTheLastWriteAndARollbackShowsNothing) {
  Allow("11111");
  add_request(1, kYear);
  const rt::WindowId window = Open();
  kd70_test::WriterProgram other(setting());
  ASSERT_EQ(other.Ask("undone 8 E1"), "ok");
  ASSERT_EQ(other.Ask("burst 1 40"), "ok");
  EXPECT_TRUE(Shows(window, [&] { return State(window, ui::kDescription).text == "cambio 39"; }));
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"1"}));
  Close(window);
}

ZORVA_ON_BOTH_ENGINES(BrwRsoLive);

}  // namespace
}  // namespace brw_rso_test
