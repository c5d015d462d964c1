// The tree window as the Qt front end draws it: every control shown inside
// the window and the sheet's inside its page, the sheet, the button and the
// tree stacked down the window. Under
// scripts/screenshot (ZORVA_SCREENSHOTS set) it also saves the window's
// picture.
#include <gtest/gtest.h>

#include <string>

#include "platform/qt/window_view.h"
#include "tests/support/screen/controls_in_place.h"
#include "tests/support/screen/window_on_screen.h"
#include "tests/zorva/tree/tree_database.h"
#include "zorva/tree/procedure_launch.h"
#include "zorva/tree/tree_app.h"
#include "zorva/windows/tree_app_window.h"

namespace zorva_test {
namespace {

namespace tree = zorva::tree_app;

class TreeOnScreen : public TreeDatabaseTest {};

TEST_P(TreeOnScreen, EveryControlInPlaceAndTheTreeBelowTheSheet) {
  AllowEverything();
  Allow({zorva::kTreeProcedure});
  kd70::VLX.PROCESO = "zorva:BrwRSO";  // opens expanded at "Requerimientos"
  screen_test::WindowsOnScreen screen;
  const rt::ThreadNumber thread = rt::start(zorva::TreeApp, zorva::kLaunchStackBytes);
  ASSERT_NE(thread, 0);
  const qtfe::WindowView* view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);

  const rt::WindowDescription layout = tree::Layout();
  for (const std::string& problem : screen_test::PlacementProblems(*view, layout)) {
    ADD_FAILURE() << problem;
  }
  const QRect sheet = screen_test::ControlPlace(*view, layout, tree::kSheet1);
  const QRect button1 = screen_test::ControlPlace(*view, layout, tree::kButton1);
  const QRect list1 = screen_test::ControlPlace(*view, layout, tree::kList1);
  EXPECT_LT(sheet.bottom(), button1.top());
  EXPECT_LT(button1.bottom(), list1.top());
  EXPECT_EQ(list1.width(), button1.width()) << "both span the window";

  EXPECT_TRUE(screen.PicturesSaved(1));
  EXPECT_TRUE(screen.CloseAll(thread));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TreeOnScreen, ::testing::Values(sqldb::Engine::kSqlite),
                         ::testdb::engine_name);

}  // namespace
}  // namespace zorva_test
