// The tree window as the Qt front end draws it: every control shown inside
// the window and the sheet's inside its page, the sheet, the button and the
// tree stacked down the window. Under
// scripts/screenshot (ZORVA_SCREENSHOTS set) it also saves the window's
// picture.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <string>

#include "platform/qt/list_view.h"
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

  // The flat list has room for four whole rows above its scroll bar.
  const auto* flat =
      qobject_cast<const qtfe::ListView*>(screen_test::ControlWidget(*view, layout, tree::kList2));
  ASSERT_NE(flat, nullptr);
  ASSERT_GT(flat->list_model()->rows().size(), 4u);
  EXPECT_GE(flat->viewport()->height(), 4 * flat->sizeHintForRow(0))
      << "the flat list shows fewer than four rows";
  EXPECT_TRUE(screen.CloseAll(thread));
}

// However the window is sized, the tree's bottom edge and the status bar
// stay inside it. Under scripts/screenshot it saves the window's picture at
// each size.
TEST_P(TreeOnScreen, AfterAResizeTheTreesBottomAndTheStatusBarStayInTheWindow) {
  AllowEverything();
  Allow({zorva::kTreeProcedure});
  screen_test::WindowsOnScreen screen;
  const rt::ThreadNumber thread = rt::start(zorva::TreeApp, zorva::kLaunchStackBytes);
  ASSERT_NE(thread, 0);
  qtfe::WindowView* view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);
  const QWidget* list = screen_test::ControlWidget(*view, tree::Layout(), tree::kList1);
  ASSERT_NE(list, nullptr);
  const QStatusBar* status = view->findChild<QStatusBar*>();
  for (const QSize size : {QSize(450, 300), QSize(380, 760), view->size()}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    const int before = list->height();
    view->resize(size);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->height() != before; }, 2000) ||
                size == QSize(380, 760))
        << "the tree took no new size";
    QTest::qWait(100);
    const int client_bottom = status ? status->geometry().top() : view->height();
    const QRect tree = screen_test::InView(*view, *list);
    EXPECT_LE(tree.bottom(), client_bottom - 1) << screen_test::Place(tree);
    EXPECT_LE(tree.right(), view->width() - 1) << screen_test::Place(tree);
    if (status) {
      EXPECT_TRUE(status->isVisible());
      EXPECT_EQ(status->geometry().bottom(), view->height() - 1);
    }
    if (const QByteArray out = qgetenv("ZORVA_SCREENSHOTS"); !out.isEmpty()) {
      view->grab().save(QString::fromUtf8(out) +
                        QStringLiteral("/arbol-%1x%2.png").arg(size.width()).arg(size.height()));
    }
  }
  EXPECT_TRUE(screen.CloseAll(thread));
}

// The tree's row that shows `caption`, counted from 0; -1 when none does.
int RowOf(const qtfe::ListView& list, const std::string& caption) {
  const std::vector<rt::ListRow>& rows = list.list_model()->rows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!rows[r].cells.empty() && rows[r].cells[0] == caption) {
      return static_cast<int>(r);
    }
  }
  return -1;
}

// One double-click launches a node that was not selected, as Enter does,
// though the first click's selection makes the window draw the tree's rows
// anew before the second click comes. With the hide flag set, the launch
// shows as the tree hiding itself.
TEST_P(TreeOnScreen, OneDoubleClickLaunchesANodeThatWasNotSelected) {
  AllowEverything();
  Allow({zorva::kTreeProcedure});
  kd70::VLX.PROCESO = "zorva:BrwRSO";
  kd70::VLX.OCULTAARBOL = "1";
  screen_test::WindowsOnScreen screen;
  const rt::ThreadNumber thread = rt::start(zorva::TreeApp, zorva::kLaunchStackBytes);
  ASSERT_NE(thread, 0);
  qtfe::WindowView* view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);

  auto* list = qobject_cast<qtfe::ListView*>(
      const_cast<QWidget*>(screen_test::ControlWidget(*view, tree::Layout(), tree::kList1)));
  ASSERT_NE(list, nullptr);
  const int row = RowOf(*list, "Tipos de Soporte");
  ASSERT_GE(row, 0);
  ASSERT_NE(list->selected_row(), row);
  const QPoint at = list->visualRect(list->list_model()->index_of_row(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::qWait(200);  // the window takes the new selection and redraws
  ASSERT_EQ(list->selected_row(), row);
  ASSERT_TRUE(view->isVisible()) << "a click only selects";
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }, 5000))
      << "the double-click launched nothing";
  // The support types' lookup the double-click launched, closed before the
  // test ends.
  for (const rt::ThreadNumber running : rt::running_threads()) {
    if (running != thread) {
      EXPECT_TRUE(screen.CloseAll(running)) << "thread " << running;
    }
  }
  kd70::VLX.OCULTAARBOL.clear();
  EXPECT_TRUE(screen.CloseAll(thread));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TreeOnScreen, ::testing::Values(sqldb::Engine::kSqlite),
                         ::testdb::engine_name);

}  // namespace
}  // namespace zorva_test
