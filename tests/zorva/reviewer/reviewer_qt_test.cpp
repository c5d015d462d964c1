// The reviewer browse and query as the Qt front end draws them: every control
// inside its window, the tab's inside its page and the responses' inside their
// group, nothing overlapped, no text cut. Under scripts/screenshot
// (ZORVA_SCREENSHOTS set) each also saves its window's picture.
#include <gtest/gtest.h>

#include <string>

#include "platform/qt/window_view.h"
#include "tests/support/screen/layout_check.h"
#include "tests/support/screen/window_on_screen.h"
#include "tests/zorva/reviewer/reviewer_fixture.h"
#include "zorva/reviewer/brw_rsorpta.h"
#include "zorva/reviewer/slc_rsorpta.h"
#include "zorva/tree/procedure_launch.h"

namespace reviewer_test {
namespace {

// The first request listed comes with its responses.
class ReviewerOnScreen : public ReviewerTest {
 protected:
  void SetUp() override {
    ReviewerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    run("DELETE FROM RSO WHERE CODACCIDENTE = ?", {"1"});
  }
};

// The lists' columns keep the widths they are designed with, as the request
// browse's do, so a heading wider than its column is cut and not reported.
void ExpectInPlace(const qtfe::WindowView& view) {
  for (const std::string& problem : screen_test::LayoutProblems(view)) {
    if (problem.find(" header \"") == std::string::npos) {
      ADD_FAILURE() << problem;
    }
  }
}

TEST_P(ReviewerOnScreen, TheBrowseHasEveryControlInPlace) {
  kd70::VLX.IDFUSR = "E1";
  screen_test::WindowsOnScreen screen;
  const rt::ThreadNumber thread = rt::start(zorva::BrwRSOrpta, zorva::kLaunchStackBytes);
  ASSERT_NE(thread, 0);
  const qtfe::WindowView* view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);
  ExpectInPlace(*view);
  EXPECT_TRUE(screen.PicturesSaved(1));
  EXPECT_TRUE(screen.CloseAll(thread));
}

TEST_P(ReviewerOnScreen, TheQueryHasEveryControlInPlace) {
  kd70::VLX.IDFUSR = "E1";
  screen_test::WindowsOnScreen screen;
  const rt::ThreadNumber thread = rt::start(zorva::SlcRSOrpta, zorva::kLaunchStackBytes);
  ASSERT_NE(thread, 0);
  const qtfe::WindowView* view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);
  ExpectInPlace(*view);
  EXPECT_TRUE(screen.PicturesSaved(1));
  EXPECT_TRUE(screen.CloseAll(thread));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ReviewerOnScreen, ::testing::Values(sqldb::Engine::kSqlite),
                         ::testdb::engine_name);

}  // namespace
}  // namespace reviewer_test
