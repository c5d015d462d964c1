// The request browse as the Qt front end draws it, over a few requests like
// the demo's: every control shown inside the window, the tab's controls
// inside its page and the responses' inside their group. Under
// scripts/screenshot (ZORVA_SCREENSHOTS set) it also saves the window's
// picture.
#include <gtest/gtest.h>

#include <string>

#include "platform/qt/window_view.h"
#include "tests/support/screen/controls_in_place.h"
#include "tests/support/screen/window_on_screen.h"
#include "tests/zorva/requests/brw_rso_fixture.h"
#include "zorva/requests/brw_rso.h"
#include "zorva/tree/procedure_launch.h"

namespace brw_rso_test {
namespace {

class BrwRsoOnScreen : public BrwRsoTest {
 protected:
  void AddDemoRows() {
    add_employee("E2", "Rojas", "Marta");
    add_request(1041, kYear, 2, "\\\\soporte\\doctos\\REQ1041.doc",
                {{1, "3", "\\\\soporte\\doctos\\RTA1041-1.doc"}, {2, "2", ""}});
    add_request(1042, kYear, 1);
    add_request(1043, kYear, 3, "\\\\soporte\\doctos\\REQ1043.doc", {{1, "0", ""}});
    add_request(1044, kYear, 2);
    run("UPDATE RSO SET REVISOR = ?, DESCRIPCION = ? WHERE CODACCIDENTE = 1042",
        {"E2", "No genera el informe mensual de cartera"});
  }
};

TEST_P(BrwRsoOnScreen, EveryControlShownInsideItsWindowTabAndGroup) {
  Allow("11111");
  AddDemoRows();
  screen_test::WindowsOnScreen screen;
  const rt::ThreadNumber thread = rt::start(zorva::BrwRSO, zorva::kLaunchStackBytes);
  ASSERT_NE(thread, 0);
  const qtfe::WindowView* view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);

  // Seleccionar shows only when the browse is opened to select.
  for (const std::string& problem :
       screen_test::PlacementProblems(*view, ui::Layout(), {ui::kSelect})) {
    ADD_FAILURE() << problem;
  }

  EXPECT_TRUE(screen.PicturesSaved(1));
  EXPECT_TRUE(screen.CloseAll(thread));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, BrwRsoOnScreen, ::testing::Values(sqldb::Engine::kSqlite),
                         ::testdb::engine_name);

}  // namespace
}  // namespace brw_rso_test
