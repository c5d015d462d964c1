#include "platform/qt/list_delegate.h"

#include <QApplication>
#include <QPainter>

#include "platform/qt/list_model.h"

namespace qtfe {

void ListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // Cells are cut at the column's edge, never shortened with an ellipsis: the
  // widths of the list formats are measured for whole texts of their pictures.
  option->textElideMode = Qt::ElideNone;
  const QVariant selected_fg = index.data(ListModel::kSelectedForegroundRole);
  const QVariant selected_bg = index.data(ListModel::kSelectedBackgroundRole);
  if (selected_fg.isValid()) {
    option->palette.setColor(QPalette::HighlightedText, selected_fg.value<QColor>());
  }
  if (selected_bg.isValid()) {
    option->palette.setColor(QPalette::Highlight, selected_bg.value<QColor>());
  }
}

void ListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // The style keeps a margin of its own around the text; the column's indent
  // replaces it, so that texts sit where the format places them.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const int indent = index.data(ListModel::kIndentRole).toInt();
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  background.text.clear();
  background.icon = QIcon();
  background.features &= ~QStyleOptionViewItem::HasDecoration;
  background.features &= ~QStyleOptionViewItem::HasDisplay;
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

  QStyleOptionViewItem content = option;
  const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
  if (align & Qt::AlignRight) {
    content.rect.adjust(-margin, 0, margin - indent, 0);
  } else if (!(align & Qt::AlignHCenter)) {
    content.rect.adjust(indent - margin, 0, margin, 0);
  }
  painter->save();
  painter->setClipRect(option.rect);
  QStyledItemDelegate::paint(painter, content, index);
  if (index.data(ListModel::kRightBorderRole).toBool()) {
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
  }
  painter->restore();
}

}  // namespace qtfe
