#include "platform/qt/list_delegate.h"

#include <QApplication>
#include <QPainter>

#include "platform/qt/list_model.h"

namespace qtfe {

void ListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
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
  const int indent = index.data(ListModel::kIndentRole).toInt();
  if (indent <= 0) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The background spans the whole cell; only the content moves right.
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  background.text.clear();
  background.icon = QIcon();
  background.features &= ~QStyleOptionViewItem::HasDecoration;
  background.features &= ~QStyleOptionViewItem::HasDisplay;
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
  QStyleOptionViewItem content = option;
  content.rect.setLeft(content.rect.left() + indent);
  QStyledItemDelegate::paint(painter, content, index);
}

}  // namespace qtfe
