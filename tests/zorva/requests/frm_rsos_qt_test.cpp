// The response form as the Qt front end draws it: every control shown inside
// the window and the page or group holding it, the request's number above
// the sheet and the buttons below it, nothing overlapped or cut. Under
// scripts/screenshot (ZORVA_SCREENSHOTS set) it also saves the window's
// picture.
#include <gtest/gtest.h>

#include <string>

#include "platform/qt/window_view.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/threads.h"
#include "tests/support/screen/controls_in_place.h"
#include "tests/support/screen/layout_check.h"
#include "tests/support/screen/window_on_screen.h"
#include "tests/zorva/module/module_database.h"
#include "zorva/module/global_requests.h"
#include "zorva/module/module_objects.h"
#include "zorva/requests/frm_rsos.h"
#include "zorva/windows/frm_rsos_window.h"

namespace frm_rsos_test {
namespace {

namespace ui = zorva::frm_rsos;

class FrmRsosOnScreen : public zorva_test::ModuleDatabaseTest {
 protected:
  void AddDemoRows() {
    add_group_rights("zorva:FrmRSOS", "11111");
    run("INSERT INTO EMP (IDEMPLEADO, APELLIDO, NOMBRE) VALUES (?, ?, ?)",
        {"E07", "Rojas", "Marta"});
    run("INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES (?, ?, ?)",
        {"SOP", "Soporte", "doc"});
  }
  void TearDown() override {
    rt::set_clock_source({});
    zorva_test::ModuleDatabaseTest::TearDown();
  }
};

TEST_P(FrmRsosOnScreen, EveryControlInPlaceAndTheSheetBetweenNumberAndButtons) {
  AddDemoRows();
  rt::set_fixed_clock(*rt::Date::from_ymd(2026, 12, 22), *rt::ClockTime::from_hms(9, 45, 30, 0));
  zorva::DocumentPath = ".\\";
  screen_test::WindowsOnScreen screen;
  const rt::ThreadNumber thread = rt::start(
      [] {
        kd70::RSO.CODACCIDENTE = 125;
        kd70::RSO.REVISOR = "E07";
        kd70::RSO.COD_SOPORTE = "SOP";
        zorva::GlobalRequests().SetRequest(appkit::request::kInsert);
        zorva::FrmRSOS();
      },
      25000);
  ASSERT_NE(thread, 0);
  const qtfe::WindowView* view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);

  const rt::WindowDescription layout = ui::Layout();
  // A new response starts as a direct solution, which names no modification.
  for (const std::string& problem : screen_test::PlacementProblems(
           *view, layout, {ui::kCodMdfPrompt, ui::kCodMdf, ui::kButton7})) {
    ADD_FAILURE() << problem;
  }
  for (const std::string& problem : screen_test::LayoutProblems(*view)) {
    ADD_FAILURE() << problem;
  }
  const QRect sheet = screen_test::ControlPlace(*view, layout, ui::kCurrentTab);
  EXPECT_LT(screen_test::ControlPlace(*view, layout, ui::kRequestNumber).bottom(), sheet.top());
  for (const char* name : {ui::kButton8, ui::kOk, ui::kCancel, ui::kHelp}) {
    SCOPED_TRACE(name);
    EXPECT_LT(sheet.bottom(), screen_test::ControlPlace(*view, layout, name).top());
  }

  EXPECT_TRUE(screen.PicturesSaved(1));
  EXPECT_TRUE(screen.CloseAll(thread));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, FrmRsosOnScreen, ::testing::Values(sqldb::Engine::kSqlite),
                         ::testdb::engine_name);

}  // namespace
}  // namespace frm_rsos_test
