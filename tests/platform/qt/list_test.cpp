/*
 * Checks the list view from format text and rows through to what the user sees: the tree built
 * from row levels, colours, column widths, grouped headings, tooltips, the focus frame and
 * scrolling. Most tests parse a format, give it to a view with dialog units of 6 by 13, then set
 * rows and question the model, the header or a grabbed picture. The model is asked by flat row
 * number, the row's place in the vector it was given, even when the rows form a tree. Tests that
 * read pixels or send events first wait for the window to be exposed or active.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "platform/qt/list_view.h"

namespace {

// A format that does not parse records a failure with the parser's error and yields an empty
// format, so the calling test carries on to its own checks.
rt::ListFormat format_of(const char* text) {
  std::string error;
  auto format = rt::ListFormat::parse(text, &error);
  EXPECT_TRUE(format.has_value()) << error;
  return format.value_or(rt::ListFormat{});
}

// Makes a row of one cell. A positive level leaves the node open and a negative one collapses it,
// the depth being the absolute value.
rt::ListRow node(const char* text, int level, rt::RowColours colours = {}) {
  rt::ListRow row;
  row.cells = {text};
  row.colours = colours;
  row.level = level;
  return row;
}

// A tree as the procedure tree builds it: a collapsed root, folders, procedures.
class TreeList : public testing::Test {
 protected:
  void SetUp() override {
    view.set_format(format_of("88L(2)*ITQ'Nombre del Procedimiento'"), qtfe::DialogUnits(6, 13));
    view.set_rows({node("Sistema de Soporte", 1), node("Registro", -2), node("Requerimientos", 3),
                   node("Aplicaciones", 3), node("Consultas", 2), node("Tipos de Soporte", 3)});
  }
  qtfe::ListView view;
};

// A row's parent is the nearest earlier row one level up. Row 3, at level 3, looks back past row
// 2, also at level 3, to row 1, whose -2 means level 2 collapsed. Row 5 finds row 4 in the same
// way.
TEST_F(TreeList, LevelsGiveParentsAndNegativeLevelsCollapse) {
  auto* model = view.list_model();
  ASSERT_TRUE(model->is_tree());
  EXPECT_EQ(model->rowCount(), 1);
  const QModelIndex root = model->index_of_row(0);
  // Direct children alone are counted: Registro and Consultas, not the level 3 rows beneath them.
  EXPECT_EQ(model->rowCount(root), 2);
  EXPECT_EQ(model->flat_row(model->parent(model->index_of_row(3))), 1);
  EXPECT_EQ(model->flat_row(model->parent(model->index_of_row(5))), 4);
  EXPECT_TRUE(view.isExpanded(root));
  EXPECT_FALSE(view.isExpanded(model->index_of_row(1)));
  EXPECT_TRUE(view.isExpanded(model->index_of_row(4)));
  // Row 1 is collapsed, which hides its children but leaves the row itself on view under the open
  // root.
  EXPECT_FALSE(view.isRowHidden(0, root));
}

// The signal carries the flat row number and whether the node is to open. Whoever owns the rows
// decides: the tree changes when rows with other levels are set.
TEST_F(TreeList, UserExpandingACollapsedNodeIsReportedNotApplied) {
  QSignalSpy spy(&view, &qtfe::ListView::expand_requested);
  view.expand(view.list_model()->index_of_row(1));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
  EXPECT_TRUE(spy.at(0).at(1).toBool());
  // Rows given again with the same levels: the list shows what the rows say.
  view.set_rows(view.list_model()->rows());
  EXPECT_FALSE(view.isExpanded(view.list_model()->index_of_row(1)));
  // Still one signal: the view putting the node back to its level's state does not count as a
  // request from the user.
  EXPECT_EQ(spy.count(), 1);
}

TEST(ListColours, RowsCarryTheirOwnColoursAsBgr) {
  qtfe::ListView view;
  view.set_format(format_of("88L(2)*ITQ'Nombre'"), qtfe::DialogUnits(6, 13));
  // The four colours are text, background, selected text and selected background, with red in the
  // lowest byte. So 0x0000FF is pure red, and 0x800000 is blue 128, expected below as QColor(0, 0,
  // 128).
  view.set_rows({node("rojo sobre gris", 1, {0x0000FF, 0xC0C0C0, 0xFFFFFF, 0x800000}),
                 node("por omisión", 1)});
  auto* model = view.list_model();
  const QModelIndex colored = model->index_of_row(0);
  EXPECT_EQ(colored.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(colored.data(Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
  EXPECT_EQ(colored.data(qtfe::ListModel::kSelectedForegroundRole).value<QColor>(),
            QColor(255, 255, 255));
  EXPECT_EQ(colored.data(qtfe::ListModel::kSelectedBackgroundRole).value<QColor>(),
            QColor(0, 0, 128));
  // A row given no colours answers with an invalid value instead of black, which leaves the choice
  // to the view.
  EXPECT_FALSE(model->index_of_row(1).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(colored.data(qtfe::ListModel::kIndentRole).toInt(), 3);  // 2 units of 6/4
  EXPECT_EQ(colored.data(Qt::ToolTipRole).toString(), QStringLiteral("rojo sobre gris"));

  // Drawn: the row's background really reaches the screen.
  view.resize(300, 120);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Selecting the other row keeps row 0 out of its selected colours, so the picture shows its
  // ordinary background.
  view.select_row(1);
  const QImage image = view.viewport()->grab().toImage();
  const QRect cell = view.visualRect(colored);
  // The pixel is taken near the cell's right edge, clear of the left-aligned text.
  EXPECT_EQ(QColor(image.pixel(cell.right() - 2, cell.center().y())), QColor(192, 192, 192));
}

// Brackets join columns into a group whose heading follows the closing bracket. Here columns 1 and
// 2 form group 0, and columns 0 and 3 stand outside with -1.
TEST(ListColumns, WidthsAlignmentAndGroupsFollowTheFormat) {
  qtfe::ListView view;
  view.set_format(
      format_of("26R(2)|M~Requerimiento~L(2)@N10@[40L(2)|M~Fecha~@d06@20L(2)|M~Hora~@t01@]"
                "205|M~Recepcion~0L@s20@"),
      qtfe::DialogUnits(6, 13));
  auto* model = view.list_model();
  ASSERT_EQ(model->columnCount(), 4);
  // Widths are dialog units turned into pixels: 26 * 6 / 4 = 39, and 40 * 6 / 4 = 60 for the next
  // column.
  EXPECT_EQ(view.header()->sectionSize(0), 39);
  EXPECT_EQ(view.header()->sectionSize(1), 60);
  // A column of width 0 is hidden but still counts among the four, so cell numbers keep matching
  // the format.
  EXPECT_TRUE(view.isColumnHidden(3));
  EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("Requerimiento"));
  rt::ListRow row;
  row.cells = {"7", "01/02/2026", "10:30", "x"};
  view.set_rows({row});
  EXPECT_TRUE(Qt::Alignment(model->index_of_row(0, 0).data(Qt::TextAlignmentRole).toInt()) &
              Qt::AlignRight);
  EXPECT_EQ(view.grouped_header()->group_of(0), -1);
  EXPECT_EQ(view.grouped_header()->group_of(1), 0);
  EXPECT_EQ(view.grouped_header()->group_of(2), 0);
  EXPECT_EQ(view.grouped_header()->group_of(3), -1);
  EXPECT_EQ(view.grouped_header()->groups().at(0).header, "Recepcion");
}

// A heading cut by its column's width shows its whole text as the tooltip;
// one that shows whole has none; a group's band goes by its own text.
TEST(ListColumns, ACutHeadingShowsItsWholeTextAsItsTooltip) {
  qtfe::ListView view;
  // At 6/4 pixels a unit, the first column is 18 pixels wide, too narrow for its heading, while
  // the second has 90 for a short word. The grouped columns have 21 each, enough for one letter,
  // but their band of 42 cuts its text.
  view.set_format(format_of("12L(2)|M~Descripción  Suceso~60L(2)|M~Hora~[14L(2)|M~F~@d06@"
                            "14L(2)|M~H~@t01@]28|M~Recepcion~"),
                  qtfe::DialogUnits(6, 13));
  view.resize(600, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const qtfe::GroupedHeader* header = view.grouped_header();
  // Gives the middle of a section, either 2 pixels from the top, inside the group's band, or just
  // above the bottom, inside the column's own heading.
  const auto at = [header](int section, bool band) {
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    return QPoint(x, band ? 2 : header->height() - 3);
  };
  EXPECT_EQ(header->cut_text_at(at(0, false)), QStringLiteral("Descripción  Suceso"));
  EXPECT_EQ(header->cut_text_at(at(1, false)), QString()) << "a heading shown whole";
  EXPECT_EQ(header->cut_text_at(at(2, true)), QStringLiteral("Recepcion"))
      << "the group's band, too narrow for its text";
  EXPECT_EQ(header->cut_text_at(at(3, false)), QString()) << "a short heading under the band";

  // What the user sees: the tooltip event over the cut heading.
  QHelpEvent help(QEvent::ToolTip, at(0, false), header->viewport()->mapToGlobal(at(0, false)));
  // The event is handled before this call returns, so the tooltip's text can be read straight
  // away.
  QCoreApplication::sendEvent(header->viewport(), &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Descripción  Suceso"));
}

// The list with the focus wears its frame in the highlight colour; without
// the focus it has its usual frame.
TEST(ListColumns, TheListWithTheFocusShowsAFocusMark) {
  QWidget window;
  auto* first = new qtfe::ListView(&window);
  auto* second = new qtfe::ListView(&window);
  for (qtfe::ListView* list : {first, second}) {
    list->set_format(format_of("80L(2)|M~Nombre~@s20@"), qtfe::DialogUnits(6, 13));
    list->set_rows({node("uno", 1), node("dos", 1)});
  }
  first->setGeometry(0, 0, 200, 120);
  second->setGeometry(0, 130, 200, 120);
  window.resize(200, 250);
  window.show();
  // A widget holds the keyboard focus only while its window is active, so the focus checks below
  // depend on this.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Reads the middle pixel of the top edge, which belongs to the frame and not to the rows, and
  // compares it with the active highlight colour.
  const auto marked = [](qtfe::ListView* list) {
    const QImage image = list->grab().toImage();
    const QPoint edge(image.width() / 2, 0);
    return QColor(image.pixel(edge)) ==
           list->palette().color(QPalette::Active, QPalette::Highlight);
  };
  first->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([first] { return first->hasFocus(); }, 2000));
  EXPECT_TRUE(marked(first));
  EXPECT_FALSE(marked(second));
  second->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([second] { return second->hasFocus(); }, 2000));
  EXPECT_FALSE(marked(first)) << "the mark leaves with the focus";
  EXPECT_TRUE(marked(second));
}

// Rows given again (a browse refilled by another program's write) leave the
// list scrolled where the user left it, the selected row where it was.
TEST(ListRefill, RowsGivenAgainKeepTheScrollAndTheSelection) {
  qtfe::ListView view;
  view.set_format(format_of("88L(2)|M~Número~L"), qtfe::DialogUnits(6, 13));
  std::vector<rt::ListRow> rows;
  for (int i = 1; i <= 40; ++i) {
    rows.push_back(node(std::to_string(i).c_str(), 1));
  }
  view.resize(200, 150);
  view.show();
  view.set_rows(rows);
  // Rows count from 0, so row 20 is the one reading 21. It lies below the first screenful, and
  // selecting it scrolls the list down.
  view.select_row(20);
  QScrollBar* bar = view.verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // The user scrolls on a little: the selected row still shows, higher up.
  bar->setValue(std::min(bar->maximum(), bar->value() + 2));
  const int scrolled = bar->value();
  // Were the bar at 0, a refill that jumped back to the top would pass unnoticed.
  ASSERT_GT(scrolled, 0);
  rows[20].cells = {"21 cambiado"};
  // One text differs but the number of rows does not, so the same scroll value and row number
  // still point at the same places.
  view.set_rows(rows);
  EXPECT_EQ(bar->value(), scrolled);
  EXPECT_EQ(view.selected_row(), 20);
}

}  // namespace
