#pragma once

#include <QTreeView>

#include "platform/qt/dialog_units.h"
#include "platform/qt/grouped_header.h"
#include "platform/qt/list_model.h"

namespace qtfe {

// What a page-loaded list asks its browse for when the user scrolls past the rows
// it holds.
enum class ScrollRequest { kUp, kDown, kPageUp, kPageDown, kTop, kBottom };

// A list or tree list control: the rows its window gave it, in the columns of its
// format, with grouped headers. It reports what the user does as signals; it
// never changes its rows by itself.
class ListView : public QTreeView {
  Q_OBJECT

 public:
  explicit ListView(QWidget* parent = nullptr);

  ListModel* list_model() const { return model_; }
  GroupedHeader* grouped_header() const { return header_; }

  // Widths and indents in dialog units of `units`.
  void set_format(const rt::ListFormat& format, const DialogUnits& units);
  void set_rows(std::vector<rt::ListRow> rows);
  // 0-based flat row, -1: none. Selecting does not signal.
  void select_row(int flat_row);
  int selected_row() const;
  // A page-loaded list reports scrolling past its first or last row.
  void set_page_loaded(bool page_loaded) { page_loaded_ = page_loaded; }
  // Marks the column (0-based; -1: none) the rows are sorted by on the header.
  void set_sort_mark(int column, bool descending);
  // Which mouse presses the window wants to hear of (Shift+left button).
  void set_shift_click_alert(bool on) { shift_click_alert_ = on; }

  // The 1-based row as shown counting from the top row in view (0 is the header)
  // and the 0-based column under a point of the viewport.
  int shown_row_at(const QPoint& viewport_point) const;

 signals:
  void row_accepted(int flat_row);
  void row_selected(int flat_row);
  void shift_clicked(int shown_row, int column, int flat_row);
  void header_clicked(int column);
  void scroll_requested(qtfe::ScrollRequest request);
  void expand_requested(int flat_row, bool expand);
  // A right-click (or the menu key) on a row, -1 below the rows.
  void context_requested(int flat_row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

 private:
  void sync_expansion();
  void on_scroll_action(int action);
  bool at_first_row() const;
  bool at_last_row() const;

  ListModel* model_;
  GroupedHeader* header_;
  bool syncing_ = false;
  bool page_loaded_ = false;
  bool shift_click_alert_ = false;
};

}  // namespace qtfe
