// The tree window as the Qt front end draws it: every control inside the
// window and the sheet's controls inside its page. Under scripts/screenshot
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
#include "platform/runtime/front_end.h"
#include "tests/zorva/tree/tree_database.h"
#include "zorva/tree/procedure_launch.h"
#include "zorva/tree/tree_app.h"
#include "zorva/windows/tree_app_window.h"

namespace zorva_test {
namespace {

namespace tree = zorva::tree_app;
constexpr int kWaitMs = 10000;

QRect InView(const qtfe::WindowView& view, const QWidget& widget) {
  return QRect(widget.mapTo(&view, QPoint(0, 0)), widget.size());
}

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

// A control's number: its place in the description (the toolbar the frame
// adds comes after the window's own controls).
rt::ControlId ControlId(std::string_view use_name) {
  const std::vector<rt::ControlDescription> controls = tree::Layout().controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].use_name == use_name) {
      return static_cast<rt::ControlId>(i + 1);
    }
  }
  return 0;
}

class TreeOnScreen : public TreeDatabaseTest {};

TEST_P(TreeOnScreen, EveryControlLiesInsideTheWindowAndTheSheetsInItsPage) {
  AllowEverything();
  Allow({zorva::kTreeProcedure});
  kd70::VLX.PROCESO = "zorva:BrwRSO";  // opens expanded at "Requerimientos"
  qtfe::FrontEndSetup setup;
  qtfe::Screenshots* pictures = qtfe::Screenshots::from_environment(setup.screen());
  bool saved = false;
  if (pictures != nullptr) {
    QObject::connect(pictures, &qtfe::Screenshots::saved, [&saved] { saved = true; });
  }
  const rt::ThreadNumber thread = rt::start(zorva::TreeApp, zorva::kLaunchStackBytes);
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
  auto widget = [&](const char* use_name) -> const QWidget* {
    return view->control_widget(ControlId(use_name));
  };
  for (const char* name : {tree::kButton1, tree::kList1, tree::kSheet1, tree::kExact, tree::kFind,
                           tree::kList2, tree::kButton7, tree::kButton4, tree::kButton8}) {
    SCOPED_TRACE(name);
    const QWidget* control = widget(name);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(window.contains(InView(*view, *control)));
  }
  const QWidget* tab_page = widget(tree::kTab1);
  ASSERT_NE(tab_page, nullptr);
  const QRect inside = InView(*view, *tab_page);
  for (const char* name :
       {tree::kExact, tree::kFind, tree::kList2, tree::kButton7, tree::kButton4, tree::kButton8}) {
    SCOPED_TRACE(name);
    const QRect control = InView(*view, *widget(name));
    EXPECT_TRUE(inside.contains(control)) << Text(control) << " outside " << Text(inside);
  }
  const QRect sheet = InView(*view, *widget(tree::kSheet1));
  const QRect button1 = InView(*view, *widget(tree::kButton1));
  const QRect list1 = InView(*view, *widget(tree::kList1));
  EXPECT_LT(sheet.bottom(), button1.top());
  EXPECT_LT(button1.bottom(), list1.top());
  EXPECT_EQ(list1.width(), button1.width()) << "both span the window";

  if (pictures != nullptr) {
    EXPECT_TRUE(QTest::qWaitFor([&saved] { return saved; }, kWaitMs));
  }
  ASSERT_TRUE(rt::post(view->id(), rt::Event::close_window()));
  EXPECT_TRUE(QTest::qWaitFor([thread] { return !rt::thread_running(thread); }, kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TreeOnScreen, ::testing::Values(sqldb::Engine::kSqlite),
                         ::testdb::engine_name);

}  // namespace
}  // namespace zorva_test
