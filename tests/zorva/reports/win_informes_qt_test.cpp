// The reports window as the Qt front end draws it, with a report calculated:
// every control inside the window, the chart drawn with the report's series.
// Under scripts/screenshot (ZORVA_SCREENSHOTS set) it also saves its picture.
#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "platform/qt/chart_view.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/front_end.h"
#include "tests/support/screen/layout_check.h"
#include "tests/support/screen/window_on_screen.h"
#include "tests/zorva/requests/brw_rso_fixture.h"
#include "zorva/reports/win_informes.h"
#include "zorva/tree/procedure_launch.h"
#include "zorva/windows/win_informes_window.h"

namespace {

namespace ui = zorva::win_informes;

// Four requests with one solver each and different minutes, so that the order of the bars can be
// told from their values.
class ReportsOnScreen : public brw_rso_test::BrwRsoTest {
 protected:
  void SetUp() override {
    BrwRsoTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    add_group_rights(zorva::kWinInformesProcedure, "11100");
    const char* solvers[] = {"E1", "E2", "E3", "E4"};
    const int minutes[] = {240, 95, 160, 30};
    for (int number = 1; number <= 4; ++number) {
      add_request(number, kYear, 0, "", {{1, "3", ""}, {2, "1", ""}});
      // The update matches on the request alone, so both of its responses get the same solver and
      // minutes: request 1 ends with 2 * 240 = 480.
      run("UPDATE RSOS SET IDFUNCIONARIO = ?, TIEMPO = ? WHERE CODACCIDENTE = ?",
          {solvers[number - 1], std::to_string(minutes[number - 1]), std::to_string(number)});
    }
  }
};

TEST_P(ReportsOnScreen, TheReportShowsItsTableBesideItsChart) {
  screen_test::WindowsOnScreen screen;
  const rt::ThreadNumber thread = rt::start(zorva::WinInformes, zorva::kLaunchStackBytes);
  ASSERT_NE(thread, 0);
  const qtfe::WindowView* view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);
  // Finds a control through its widget, whose Qt object name is the control's use name.
  const auto control = [view](const char* use_name) {
    return view->control_of(view->findChild<QWidget*>(QString::fromUtf8(use_name)));
  };
  // Nothing is chosen or typed first: the report runs with the choices the window opens with. The
  // event is posted because the window runs on its own thread.
  ASSERT_TRUE(rt::post_input(view->id(), rt::Event::accepted(control(ui::kRun))));
  // The view is asked for again, so the checks below look at the window after the run.
  view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);
  for (const std::string& problem : screen_test::LayoutProblems(*view)) {
    ADD_FAILURE() << problem;
  }
  const auto* chart = view->findChild<qtfe::ChartView*>(QString::fromUtf8(ui::kChart));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->chart()->title(), "Esfuerzo por solucionador");
  // One Qt series holds one bar set, and the set has a bar for each solver.
  ASSERT_EQ(chart->chart()->series().size(), 1);
  const auto* bars = qobject_cast<QBarSeries*>(chart->chart()->series().at(0));
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->count(), 1);
  // Each request's two responses hold the same minutes; most minutes first.
  const QBarSet* set = bars->barSets().at(0);
  // Doubled, the minutes are 480, 190, 320 and 60 for E1 to E4; sorted, E1 comes first and E4 last
  // with 2 * 30 = 60.
  ASSERT_EQ(set->count(), 4);
  EXPECT_EQ(set->at(0), 480);
  EXPECT_EQ(set->at(3), 60);
  EXPECT_TRUE(screen.PicturesSaved(1));
  if (const char* folder = std::getenv("ZORVA_SCREENSHOTS"); folder != nullptr) {
    // QWidget::grab is not a const method, hence the cast on a view that is otherwise only read.
    EXPECT_TRUE(const_cast<qtfe::WindowView*>(view)->grab().save(
        QString::fromUtf8(folder) + "/02-informes-del-soporte-esfuerzo.png"));
  }
  EXPECT_TRUE(screen.CloseAll(thread));
}

// Only SQLite is used here: the subject is the drawing, not the engine's queries.
INSTANTIATE_TEST_SUITE_P(Sqlite, ReportsOnScreen, ::testing::Values(sqldb::Engine::kSqlite),
                         ::testdb::engine_name);

}  // namespace
