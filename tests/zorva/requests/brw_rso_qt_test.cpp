// The request browse as the Qt front end draws it, over a few requests like
// the demo's: every control inside the window, the tab's controls inside its
// page and the responses' inside their group. Under scripts/screenshot
// (ZORVA_SCREENSHOTS set) it also saves the window's picture.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/qt_front_end.h"
#include "platform/qt/screenshots.h"
#include "platform/qt/window_view.h"
#include "tests/zorva/requests/brw_rso_fixture.h"
#include "zorva/requests/brw_rso.h"
#include "zorva/tree/procedure_launch.h"

namespace brw_rso_test {
namespace {

constexpr int kWaitMs = 10000;

QRect InView(const qtfe::WindowView& view, const QWidget& widget) {
  return QRect(widget.mapTo(&view, QPoint(0, 0)), widget.size());
}

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

// A control's number: its place in the description.
rt::ControlId ControlId(std::string_view use_name) {
  const std::vector<rt::ControlDescription> controls = ui::Layout().controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].use_name == use_name) {
      return static_cast<rt::ControlId>(i + 1);
    }
  }
  return 0;
}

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

TEST_P(BrwRsoOnScreen, EveryControlLiesInsideTheWindowItsTabAndItsGroup) {
  Allow("11111");
  AddDemoRows();
  qtfe::FrontEndSetup setup;
  qtfe::Screenshots* pictures = qtfe::Screenshots::from_environment(setup.screen());
  bool saved = false;
  if (pictures != nullptr) {
    QObject::connect(pictures, &qtfe::Screenshots::saved, [&saved] { saved = true; });
  }
  const rt::ThreadNumber thread = rt::start(zorva::BrwRSO, zorva::kLaunchStackBytes);
  ASSERT_NE(thread, 0);
  qtfe::WindowView* view = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        view = setup.screen().view(rt::top_window(thread));
        return view != nullptr && view->isVisible() &&
               rt::activity(view->id()) == rt::Activity::kIdle;
      },
      kWaitMs));
  QCoreApplication::processEvents();

  const QRect window = view->rect();
  for (const rt::ControlDescription& control : ui::Layout().controls) {
    if (control.kind == rt::ControlKind::kTab || control.use_name == ui::kSelect) {
      continue;  // a tab is its sheet's page; Seleccionar shows only to select
    }
    SCOPED_TRACE(control.use_name);
    const QWidget* widget = view->control_widget(ControlId(control.use_name));
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    const QRect at = InView(*view, *widget);
    EXPECT_TRUE(window.contains(at)) << Text(at) << " outside " << Text(window);
    if (control.parent.empty()) {
      continue;
    }
    const QRect holder = InView(*view, *view->control_widget(ControlId(control.parent)));
    EXPECT_TRUE(holder.contains(at)) << Text(at) << " outside " << Text(holder);
  }

  if (pictures != nullptr) {
    EXPECT_TRUE(QTest::qWaitFor([&saved] { return saved; }, kWaitMs));
  }
  ASSERT_TRUE(rt::post(view->id(), rt::Event::close_window()));
  EXPECT_TRUE(QTest::qWaitFor([thread] { return !rt::thread_running(thread); }, kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, BrwRsoOnScreen, ::testing::Values(sqldb::Engine::kSqlite),
                         ::testdb::engine_name);

}  // namespace
}  // namespace brw_rso_test
