// The request form as the Qt front end draws it, opened to change request
// 500: every control shown inside the window and the page or group holding
// it, the buttons below the sheet, nothing overlapped or cut. Under
// scripts/screenshot (ZORVA_SCREENSHOTS set) it also saves the window's
// picture.
#include <gtest/gtest.h>

#include <string>

#include "platform/qt/window_view.h"
#include "tests/support/screen/controls_in_place.h"
#include "tests/support/screen/layout_check.h"
#include "tests/support/screen/window_on_screen.h"
#include "tests/zorva/requests/frm_rso_fixture.h"

namespace frm_rso_test {
namespace {

class FrmRsoOnScreen : public FrmRsoDatabaseTest {};

TEST_P(FrmRsoOnScreen, EveryControlInPlaceAndTheButtonsBelowTheSheet) {
  screen_test::WindowsOnScreen screen;
  const rt::ThreadNumber thread = rt::start(FormFor(appkit::request::kChange), 25000);
  ASSERT_NE(thread, 0);
  const qtfe::WindowView* view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);

  const rt::WindowDescription layout = ui::Layout();
  for (const std::string& problem : screen_test::PlacementProblems(*view, layout)) {
    ADD_FAILURE() << problem;
  }
  for (const std::string& problem : screen_test::LayoutProblems(*view)) {
    ADD_FAILURE() << problem;
  }
  const QRect sheet = screen_test::ControlPlace(*view, layout, ui::kSheet);
  for (const char* name : {ui::kShowDocument, ui::kOk, ui::kCancel, ui::kHelp}) {
    SCOPED_TRACE(name);
    EXPECT_LT(sheet.bottom(), screen_test::ControlPlace(*view, layout, name).top());
  }

  EXPECT_TRUE(screen.PicturesSaved(1));
  EXPECT_TRUE(screen.CloseAll(thread));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, FrmRsoOnScreen, ::testing::Values(sqldb::Engine::kSqlite),
                         ::testdb::engine_name);

}  // namespace
}  // namespace frm_rso_test
