/*
 * Paints a horizontal header in which a grouped column's section is split into a slice of the
 * group's band above and the column's own heading below. paintSection() finds the group, computes
 * the two halves and draws each through paint_part(). Tooltips take the same path in reverse:
 * viewportEvent() passes the mouse position to cut_text_at(), which rebuilds the rectangle painted
 * there and measures the text against it. The two must split a section alike, or tips would appear
 * for the wrong text.
 */
#include "platform/qt/grouped_header.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QToolTip>

namespace qtfe {

GroupedHeader::GroupedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void GroupedHeader::set_groups(std::vector<rt::ListColumnGroup> groups) {
  groups_ = std::move(groups);
  // The height hint depends on whether there are groups, so the layout has to ask for it again; a
  // repaint alone would keep the old height.
  updateGeometry();
  viewport()->update();
}

int GroupedHeader::group_of(int logical_index) const {
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const auto& group = groups_[g];
    // The range is half open: first_column 2 with column_count 3 takes columns 2, 3 and 4. Where
    // groups overlap, the earlier one wins.
    if (logical_index >= group.first_column &&
        logical_index < group.first_column + group.column_count) {
      return static_cast<int>(g);
    }
  }
  return -1;
}

QSize GroupedHeader::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  if (!groups_.empty())
    size.setHeight(size.height() * 2);
  return size;
}

// Widens one section's rectangle to the whole band of its group, keeping the top and bottom it was
// given. Hidden columns add nothing, and columns past the last section are ignored. The result may
// reach beyond the viewport when the header is scrolled.
QRect GroupedHeader::group_rect(int group, const QRect& section_rect) const {
  const auto& g = groups_[group];
  int left = section_rect.left();
  int right = section_rect.right();
  for (int c = g.first_column; c < g.first_column + g.column_count && c < count(); ++c) {
    if (isSectionHidden(c))
      continue;
    const int x = sectionViewportPosition(c);
    left = std::min(left, x);
    // QRect's right edge is inclusive: a section at 50 that is 70 wide ends at 119.
    right = std::max(right, x + sectionSize(c) - 1);
  }
  return QRect(QPoint(left, section_rect.top()), QPoint(right, section_rect.bottom()));
}

// The style lays the text out in `rect` but only `clip` is drawn. For a band these differ: `rect`
// spans the group and `clip` is one column's slice.
void GroupedHeader::paint_part(QPainter* painter, const QRect& rect, const QRect& clip,
                               const QString& text, Qt::Alignment align, int logical_index,
                               bool sort_mark) const {
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = rect;
  option.section = logical_index;
  option.text = text;
  option.textAlignment = align;
  option.position = QStyleOptionHeader::Middle;
  option.sortIndicator = QStyleOptionHeader::None;
  if (sort_mark && isSortIndicatorShown() && sortIndicatorSection() == logical_index) {
    // Qt's own headers draw ascending as the down mark; ours match them.
    option.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                      : QStyleOptionHeader::SortUp;
  }
  painter->save();
  painter->setClipRect(clip);
  style()->drawControl(QStyle::CE_Header, &option, painter, this);
  painter->restore();
}

void GroupedHeader::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
  const QString text =
      model() ? model()->headerData(logical_index, orientation()).toString() : QString();
  const QVariant align_value =
      model() ? model()->headerData(logical_index, orientation(), Qt::TextAlignmentRole)
              : QVariant();
  const Qt::Alignment align =
      align_value.isValid() ? Qt::Alignment(align_value.toInt()) : defaultAlignment();
  const int group = group_of(logical_index);
  if (groups_.empty() || group < 0) {
    paint_part(painter, rect, rect, text, align, logical_index, true);
    return;
  }
  const int half = rect.height() / 2;
  const QRect top(rect.left(), rect.top(), rect.width(), half);
  // The lower part takes the odd pixel: a height of 41 splits into 20 and 21.
  const QRect bottom(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
  // Every column of the group paints its slice of one band, so the group's text
  // reads across the whole band whatever columns are in view.
  paint_part(painter, group_rect(group, top), top, QString::fromStdString(groups_[group].header),
             Qt::AlignCenter, logical_index, false);
  paint_part(painter, bottom, bottom, text, align, logical_index, true);
}

QString GroupedHeader::cut_text_at(const QPoint& point) const {
  const int logical_index = logicalIndexAt(point);
  if (!model() || logical_index < 0)
    return {};
  QRect rect(sectionViewportPosition(logical_index), 0, sectionSize(logical_index), height());
  QString text = model()->headerData(logical_index, orientation()).toString();
  if (const int group = group_of(logical_index); group >= 0 && !groups_.empty()) {
    const int half = rect.height() / 2;
    const QRect top(rect.left(), rect.top(), rect.width(), half);
    // Below the band the full section rectangle serves as it is, since only its width is compared
    // with the text's.
    if (point.y() < half) {
      rect = group_rect(group, top);
      text = QString::fromStdString(groups_[group].header);
    }
  }
  // The room the style leaves for the text inside the section.
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = rect;
  option.section = logical_index;
  const QRect room = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
  const int available = room.isValid() ? room.width() : rect.width();
  return fontMetrics().horizontalAdvance(text) > available ? text : QString();
}

bool GroupedHeader::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip)
    return QHeaderView::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QString text = cut_text_at(help->pos());
  if (text.isEmpty()) {
    // Takes away a tip left over from a neighbouring heading. Ignoring the event lets Qt offer it
    // to the parent widget.
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), text, viewport());
  }
  return true;
}

}  // namespace qtfe
