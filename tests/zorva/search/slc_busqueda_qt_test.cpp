// The search window as the Qt front end draws it, with the results of a
// search: every control inside the window, nothing overlapped. Under
// scripts/screenshot (ZORVA_SCREENSHOTS set) it also saves its picture.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "platform/qt/window_view.h"
#include "platform/runtime/front_end.h"
#include "tests/support/screen/layout_check.h"
#include "tests/support/screen/window_on_screen.h"
#include "tests/zorva/requests/brw_rso_fixture.h"
#include "zorva/search/slc_busqueda.h"
#include "zorva/tree/procedure_launch.h"
#include "zorva/windows/slc_busqueda_window.h"

namespace {

namespace ui = zorva::slc_busqueda;

class SearchOnScreen : public brw_rso_test::BrwRsoTest {
 protected:
  void SetUp() override {
    BrwRsoTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    add_group_rights(zorva::kSlcBusquedaProcedure, "11100");
    const char* descriptions[] = {"No imprime la factura electrónica del pedido",
                                  "Error al liquidar la factura de nómina",
                                  "Consulta sobre la facturación de diciembre"};
    for (int number = 1; number <= 3; ++number) {
      add_request(number, kYear, 0, "", {{1, number == 2 ? "1" : "3", ""}});
      run("UPDATE RSO SET DESCRIPCION = ? WHERE CODACCIDENTE = ?",
          {descriptions[number - 1], std::to_string(number)});
    }
  }
};

TEST_P(SearchOnScreen, TheWindowWithItsResultsHasEveryControlInPlace) {
  screen_test::WindowsOnScreen screen;
  const rt::ThreadNumber thread = rt::start(zorva::SlcBusqueda, zorva::kLaunchStackBytes);
  ASSERT_NE(thread, 0);
  const qtfe::WindowView* view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);
  const auto control = [view](const char* use_name) {
    return view->control_of(view->findChild<QWidget*>(QString::fromUtf8(use_name)));
  };
  rt::ScreenEdit words;
  words.control = control(ui::kWords);
  words.text = "factur";
  ASSERT_NE(words.control, 0);
  ASSERT_TRUE(rt::post_input(view->id(), words));
  ASSERT_TRUE(rt::post_input(view->id(), rt::Event::accepted(control(ui::kSearch))));
  view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);
  for (const std::string& problem : screen_test::LayoutProblems(*view)) {
    ADD_FAILURE() << problem;
  }
  EXPECT_TRUE(screen.PicturesSaved(1));
  // The front end takes a window's picture as it opens; this one is taken
  // again with the results shown.
  if (const char* folder = std::getenv("ZORVA_SCREENSHOTS"); folder != nullptr) {
    EXPECT_TRUE(const_cast<qtfe::WindowView*>(view)->grab().save(
        QString::fromUtf8(folder) + "/02-buscar-en-el-soporte-resultados.png"));
  }
  EXPECT_TRUE(screen.CloseAll(thread));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SearchOnScreen, ::testing::Values(sqldb::Engine::kSqlite),
                         ::testdb::engine_name);

}  // namespace
