/*
 * Shows the rows a window supplies in a tree view and reports the user's acts as signals, leaving
 * the response to the window. set_format lays out the columns; set_rows replaces the model's rows,
 * then restores expansion and selection. Both, like select_row, raise syncing_ while they change
 * the view, so that the handlers connected in the constructor report only changes from elsewhere,
 * such as a click or a key. In a page-loaded list, keys, wheel and scroll bar can turn into
 * scroll_requested, which asks for rows the list does not hold.
 */
#include "platform/qt/list_view.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/qt/list_delegate.h"

namespace qtfe {

namespace {

// A frame `width` pixels wide just inside `rect`, in the highlight colour.
void draw_focus_mark(QWidget* on, const QRect& rect, int width) {
  QPainter painter(on);
  painter.setPen(QPen(on->palette().color(QPalette::Active, QPalette::Highlight), 1));
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < width; ++i) {
    // drawRect with a one-pixel pen reaches one pixel further right and down than the rectangle's
    // size, hence the extra -1. In a rect 100 wide, i = 0 marks columns 0 and 99, i = 1 columns 1
    // and 98.
    painter.drawRect(rect.adjusted(i, i, -i - 1, -i - 1));
  }
}

}  // namespace

ListView::ListView(QWidget* parent)
    : QTreeView(parent), model_(new ListModel(this)), header_(new GroupedHeader(this)) {
  setHeader(header_);
  setModel(model_);
  setItemDelegate(new ListDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setExpandsOnDoubleClick(false);
  setRootIsDecorated(false);
  header_->setStretchLastSection(false);
  header_->setSectionsMovable(false);
  // Set after the view took the header, which makes its sections unclickable.
  header_->setSectionsClickable(true);

  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (syncing_)
              return;
            const int row = model_->flat_row(current);
            // A cleared selection has no valid index, so flat_row gives -1 and nothing is
            // reported.
            if (row >= 0)
              emit row_selected(row);
          });
  connect(header_, &QHeaderView::sectionClicked, this,
          [this](int column) { emit header_clicked(column); });
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    if (!syncing_)
      emit expand_requested(model_->flat_row(index), true);
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    if (!syncing_)
      emit expand_requested(model_->flat_row(index), false);
  });
  // A Shift-click on the header is the mouse alert's row 0, the header line.
  header_->viewport()->installEventFilter(this);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          &ListView::on_scroll_action);
}

void ListView::set_format(const rt::ListFormat& format, const DialogUnits& units) {
  std::vector<int> indents;
  indents.reserve(format.columns.size());
  for (const auto& column : format.columns)
    indents.push_back(units.x(column.indent));
  syncing_ = true;
  model_->set_format(format, std::move(indents));
  header_->set_groups(format.groups);
  setRootIsDecorated(model_->is_tree());
  setItemsExpandable(model_->is_tree());
  if (model_->is_tree() && model_->tree_column() != 0) {
    // The view draws branches in the section that stands first on screen, so the tree column is
    // moved there. Only the visual order changes: logical numbers, which the signals carry, still
    // match positions in format.columns.
    header_->moveSection(header_->visualIndex(model_->tree_column()), 0);
  }
  for (std::size_t c = 0; c < format.columns.size(); ++c) {
    const auto& column = format.columns[c];
    const int section = static_cast<int>(c);
    setColumnHidden(section, column.width == 0);
    header_->resizeSection(section, units.x(column.width));
    header_->setSectionResizeMode(section,
                                  column.resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
  }
  // A lone column fills the list, as the windows' single-column lists expect.
  header_->setStretchLastSection(format.columns.size() == 1);
  // A format that names no header (nor group) shows no header line at all.
  const bool any_header =
      !format.groups.empty() ||
      std::any_of(format.columns.begin(), format.columns.end(),
                  [](const rt::ListColumn& column) { return !column.header.empty(); });
  header_->setVisible(any_header);
  syncing_ = false;
}

void ListView::set_rows(std::vector<rt::ListRow> rows) {
  // Read before the rows are replaced, because the selection is carried over by position, not by
  // content. With row 7 selected and 5 new rows, min(7, 4) selects row 4; with no rows the result
  // is -1 and the selection is cleared.
  const int selected = selected_row();
  syncing_ = true;
  model_->set_rows(std::move(rows));
  sync_expansion();
  // Lowered before select_row, which raises and lowers the flag itself. The flag does not nest: a
  // select_row inside a guarded stretch would leave the remainder of it unguarded.
  syncing_ = false;
  if (selected >= 0)
    select_row(std::min(selected, static_cast<int>(model_->rows().size()) - 1));
}

// Brings each row with children to the open or closed state the model gives. The caller must hold
// syncing_, since setExpanded makes the view emit expanded or collapsed, which would otherwise go
// out as expand_requested.
void ListView::sync_expansion() {
  const int count = static_cast<int>(model_->rows().size());
  for (int r = 0; r < count; ++r) {
    if (!model_->has_children(r))
      continue;
    setExpanded(model_->index_of_row(r), !model_->collapsed(r));
  }
}

void ListView::select_row(int flat_row) {
  syncing_ = true;
  const QModelIndex index = model_->index_of_row(flat_row);
  if (index.isValid()) {
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // scrollTo opens collapsed ancestors of the row, so it too must run before syncing_ is
    // lowered.
    scrollTo(index);
  } else {
    selectionModel()->clear();
  }
  syncing_ = false;
}

void ListView::set_sort_mark(int column, bool descending) {
  header_->setSortIndicatorShown(column >= 0);
  header_->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int ListView::selected_row() const {
  return model_->flat_row(currentIndex());
}

// Walks down with indexBelow from the index near the viewport's top left corner, counting from 1.
// The walk follows the rows as laid out, so children of a collapsed row are not counted. A point
// that meets no row gives -1.
int ListView::shown_row_at(const QPoint& viewport_point) const {
  const QModelIndex index = indexAt(viewport_point);
  if (!index.isValid())
    return -1;
  const QModelIndex top = indexAt(QPoint(1, 1));
  int shown = 1;
  for (QModelIndex i = top; i.isValid() && i != index.siblingAtColumn(0); i = indexBelow(i)) {
    ++shown;
  }
  return shown;
}

// With no current row both this and at_last_row are true, so in a page-loaded list the first Up or
// Down asks for rows at once.
bool ListView::at_first_row() const {
  const QModelIndex current = currentIndex();
  return !current.isValid() || !indexAbove(current.siblingAtColumn(0)).isValid();
}

bool ListView::at_last_row() const {
  const QModelIndex current = currentIndex();
  return !current.isValid() || !indexBelow(current.siblingAtColumn(0)).isValid();
}

void ListView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    const int row = selected_row();
    if (row >= 0)
      emit row_accepted(row);
    return;
  }
  if (page_loaded_) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (key == Qt::Key_Down && at_last_row())
      return emit scroll_requested(ScrollRequest::kDown);
    if (key == Qt::Key_Up && at_first_row())
      return emit scroll_requested(ScrollRequest::kUp);
    if (key == Qt::Key_PageDown && at_last_row()) {
      return emit scroll_requested(ScrollRequest::kPageDown);
    }
    if (key == Qt::Key_PageUp && at_first_row()) {
      return emit scroll_requested(ScrollRequest::kPageUp);
    }
    // No edge test here: the ends of the loaded rows need not be the ends of the data, so
    // Ctrl+Home and Ctrl+End ask from whatever row is current.
    if (ctrl && key == Qt::Key_Home)
      return emit scroll_requested(ScrollRequest::kTop);
    if (ctrl && key == Qt::Key_End)
      return emit scroll_requested(ScrollRequest::kBottom);
  }
  QTreeView::keyPressEvent(event);
}

void ListView::mousePressEvent(QMouseEvent* event) {
  // The press is not passed on, so a reported Shift-click neither selects a row nor opens a
  // branch. Below the rows, the signal carries -1 for shown row, column and flat row.
  if (shift_click_alert_ && event->button() == Qt::LeftButton &&
      (event->modifiers() & Qt::ShiftModifier)) {
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    emit shift_clicked(shown_row_at(point), index.isValid() ? index.column() : -1,
                       model_->flat_row(index));
    return;
  }
  QTreeView::mousePressEvent(event);
}

// The view's own double-click signal comes only when both presses met the
// same index, and the window draws its rows anew when the first click selects
// a row, which leaves no index to meet. A double-click means the row under the
// mouse whatever the window drew meanwhile; in a tree's margin it stays the
// view's (a press on a branch's box).
void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const QModelIndex index = indexAt(point);
  const int row = model_->flat_row(index);
  if (event->button() != Qt::LeftButton || row < 0 || point.x() < visualRect(index).left()) {
    QTreeView::mouseDoubleClickEvent(event);
    return;
  }
  event->accept();
  emit row_accepted(row);
}

// The list with the focus wears a mark in the highlight colour, its frame and
// the rim of its rows' area, so the user sees which of a window's lists the
// keys move.
bool ListView::event(QEvent* event) {
  // The base class paints first so that the mark lies on top. Paint events seen here are the
  // frame's own; those of the viewport arrive in paintEvent, hence the second mark there.
  const bool handled = QTreeView::event(event);
  if (event->type() == QEvent::Paint && hasFocus())
    draw_focus_mark(this, rect(), frameWidth());
  return handled;
}

void ListView::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  if (hasFocus())
    draw_focus_mark(viewport(), viewport()->rect(), 1);
}

void ListView::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  update();
  viewport()->update();
}

void ListView::focusOutEvent(QFocusEvent* event) {
  QTreeView::focusOutEvent(event);
  update();
  viewport()->update();
}

bool ListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == header_->viewport() && event->type() == QEvent::MouseButtonPress &&
      shift_click_alert_) {
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::LeftButton && (press->modifiers() & Qt::ShiftModifier)) {
      // The press is reported but not consumed, so header_clicked may follow from the same click.
      emit shift_clicked(0, header_->logicalIndexAt(press->position().toPoint()), -1);
    }
  }
  return QTreeView::eventFilter(watched, event);
}

void ListView::contextMenuEvent(QContextMenuEvent* event) {
  int row = selected_row();
  if (event->reason() != QContextMenuEvent::Keyboard) {
    const QModelIndex index = indexAt(event->pos());  // viewport coordinates
    // Taken before setCurrentIndex: that call is not guarded by syncing_, so it may emit
    // row_selected, and a window that answers with new rows leaves this index stale. The saved
    // number still tells context_requested which row was pressed.
    row = model_->flat_row(index);
    // The row pressed becomes the selected one, as a left click makes it.
    if (index.isValid())
      setCurrentIndex(index);
  }
  emit context_requested(row);
  event->accept();
}

void ListView::wheelEvent(QWheelEvent* event) {
  QScrollBar* bar = verticalScrollBar();
  const int delta = event->angleDelta().y();
  // At the bottom a downward turn would move nothing, so it asks for more rows instead. When all
  // rows fit, minimum equals maximum and both directions ask.
  if (page_loaded_ && delta < 0 && bar->value() == bar->maximum()) {
    emit scroll_requested(ScrollRequest::kDown);
    return;
  }
  if (page_loaded_ && delta > 0 && bar->value() == bar->minimum()) {
    emit scroll_requested(ScrollRequest::kUp);
    return;
  }
  QTreeView::wheelEvent(event);
}

void ListView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  // The tree's margin never shows the selection: rows are selected on their
  // texts, and a row with its own selected colours shows them there only.
  const QVariant normal = index.data(Qt::BackgroundRole);
  painter->fillRect(rect,
                    normal.isValid() ? normal.value<QColor>() : palette().color(QPalette::Base));
  const int tree = model_->tree_column();
  const bool lines = tree >= 0 && model_->format().columns[tree].tree_lines;
  const int step = indentation();
  std::vector<QModelIndex> path;  // the row and its ancestors, innermost first
  for (QModelIndex i = index.siblingAtColumn(0); i.isValid(); i = i.parent())
    path.push_back(i);
  const int depth = static_cast<int>(path.size()) - 1;
  const auto has_next = [this](const QModelIndex& i) {
    return model_->index(i.row() + 1, 0, i.parent()).isValid();
  };
  const int mid_y = rect.top() + rect.height() / 2;
  if (lines) {
    QPen pen(palette().color(QPalette::Mid));
    pen.setStyle(Qt::DotLine);
    painter->save();
    painter->setPen(pen);
    // Runs from the outermost ancestor to the row itself, one column of `step` pixels per level.
    // With step 20, rect.left() 0 and depth 2, the lines stand at x = 10, 30 and 50, and the row's
    // own stub runs from 50 to 58, just short of the text.
    for (int level = 0; level <= depth; ++level) {
      const QModelIndex& at = path[depth - level];
      const int x = rect.left() + level * step + step / 2;
      if (level < depth) {
        // An ancestor's line passes through only while that ancestor has a sibling further down;
        // after the last one its column stays empty.
        if (has_next(at))
          painter->drawLine(x, rect.top(), x, rect.bottom());
        continue;
      }
      // The very first row has nothing above it, so its line starts at the middle; a last
      // sibling's line ends there, which makes the corner.
      const bool first_of_all = depth == 0 && at.row() == 0;
      painter->drawLine(x, first_of_all ? mid_y : rect.top(), x,
                        has_next(at) ? rect.bottom() : mid_y);
      painter->drawLine(x, mid_y, rect.left() + (level + 1) * step - 2, mid_y);
    }
    painter->restore();
  }
  if (!model_->has_children(model_->flat_row(index)))
    return;
  const QRect cell(rect.left() + depth * step, rect.top(), step, rect.height());
  if (!lines) {
    QStyleOption branch;
    branch.initFrom(this);
    branch.rect = cell;
    branch.state = QStyle::State_Item | QStyle::State_Children;
    if (isExpanded(index))
      branch.state |= QStyle::State_Open;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, this);
    return;
  }
  // The classic box: a minus when open, a plus when closed.
  QRect box(0, 0, 9, 9);
  box.moveCenter(QPoint(cell.left() + step / 2, mid_y));
  painter->save();
  painter->setPen(palette().color(QPalette::Mid));
  painter->setBrush(palette().color(QPalette::Base));
  painter->drawRect(box.adjusted(0, 0, -1, -1));
  painter->setPen(palette().color(QPalette::Text));
  // Counted from its own corner, the box covers 0 to 8 with its centre at 4, so strokes from 2 to
  // 6 leave one clear pixel inside the rim.
  const QPoint c = box.center();
  painter->drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
  if (!isExpanded(index))
    painter->drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
  painter->restore();
}

void ListView::on_scroll_action(int action) {
  if (!page_loaded_)
    return;
  const QScrollBar* bar = verticalScrollBar();
  // actionTriggered comes before the bar's value changes, so this is still the old position: the
  // step that reaches the end only scrolls, and the next one asks for rows.
  const bool at_end = bar->value() >= bar->maximum();
  const bool at_start = bar->value() <= bar->minimum();
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      if (at_end)
        emit scroll_requested(ScrollRequest::kDown);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      if (at_end)
        emit scroll_requested(ScrollRequest::kPageDown);
      break;
    case QAbstractSlider::SliderSingleStepSub:
      if (at_start)
        emit scroll_requested(ScrollRequest::kUp);
      break;
    case QAbstractSlider::SliderPageStepSub:
      if (at_start)
        emit scroll_requested(ScrollRequest::kPageUp);
      break;
    default:
      break;
  }
}

}  // namespace qtfe
