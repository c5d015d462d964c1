/*
 * Presents a flat vector of rows to Qt's views as a tree. build_tree() turns the rows' levels into
 * parent, sibling position and child tables, and index(), parent() and rowCount() only look these
 * up. An index carries its flat row number as internal id, which leads data() straight to the row.
 * Format and rows may be set in either order: each setter rebuilds the tables inside a model
 * reset, which also invalidates indexes made from the old numbers.
 */
#include "platform/qt/list_model.h"

#include <cstdlib>

#include <QApplication>
#include <QStyle>

#include "platform/qt/colors.h"

namespace qtfe {

namespace {
Qt::Alignment alignment(rt::Align align) {
  switch (align) {
    case rt::Align::kRight:
    // Qt has no decimal alignment, so such columns are set flush right.
    case rt::Align::kDecimal:
      return Qt::AlignRight | Qt::AlignVCenter;
    case rt::Align::kCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case rt::Align::kLeft:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}
}  // namespace

ListModel::ListModel(QObject* parent) : QAbstractItemModel(parent) {
  // Slot 0 holds the top-level rows. It must exist even with no rows, since rowCount() and index()
  // read it unchecked.
  children_.resize(1);
}

void ListModel::set_format(const rt::ListFormat& format, std::vector<int> indent_pixels) {
  beginResetModel();
  format_ = format;
  indent_pixels_ = std::move(indent_pixels);
  // The first column marked as tree counts; with none, -1 makes build_tree() produce a plain list.
  tree_column_ = -1;
  for (std::size_t c = 0; c < format_.columns.size(); ++c) {
    if (format_.columns[c].tree) {
      tree_column_ = static_cast<int>(c);
      break;
    }
  }
  build_tree();
  endResetModel();
}

void ListModel::set_rows(std::vector<rt::ListRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  build_tree();
  endResetModel();
}

// children_[r + 1] lists the children of row r, and children_[0] the top-level rows. Levels 1, 2,
// -2, 3, 1 give parents -1, 0, 0, 2, -1, so children_[0] is {0, 4}, children_[1] is {1, 2} and
// children_[3] is {3}.
void ListModel::build_tree() {
  const int count = static_cast<int>(rows_.size());
  parent_.assign(count, -1);
  position_.assign(count, 0);
  children_.assign(count + 1, {});
  std::vector<int> ancestors;  // open path of rows above, by depth
  for (int r = 0; r < count; ++r) {
    // The size of the level is the depth; its sign only marks a collapsed row.
    int level = tree_column_ >= 0 ? std::abs(rows_[r].level) : 1;
    if (level < 1)
      level = 1;
    // Closes rows as deep as this one or deeper; what remains on top is the parent. A skipped
    // depth does no harm: a level 3 right after a level 1 becomes its child.
    while (!ancestors.empty() && std::abs(rows_[ancestors.back()].level) >= level) {
      ancestors.pop_back();
    }
    const int parent = ancestors.empty() ? -1 : ancestors.back();
    parent_[r] = parent;
    auto& siblings = children_[parent + 1];
    position_[r] = static_cast<int>(siblings.size());
    siblings.push_back(r);
    if (tree_column_ >= 0)
      ancestors.push_back(r);
  }
}

int ListModel::flat_row(const QModelIndex& index) const {
  if (!index.isValid())
    return -1;
  return static_cast<int>(index.internalId());
}

QModelIndex ListModel::index_of_row(int flat_row, int column) const {
  if (flat_row < 0 || flat_row >= static_cast<int>(rows_.size()))
    return {};
  // Qt wants the row's place among its siblings here, not its flat number.
  return createIndex(position_[flat_row], column, static_cast<quintptr>(flat_row));
}

bool ListModel::has_children(int flat_row) const {
  return flat_row >= 0 && flat_row < static_cast<int>(rows_.size()) &&
         !children_[flat_row + 1].empty();
}

bool ListModel::collapsed(int flat_row) const {
  // This reports the mark only. The children of a collapsed row are still counted by rowCount(),
  // so hiding them is up to the view.
  return flat_row >= 0 && flat_row < static_cast<int>(rows_.size()) && rows_[flat_row].level < 0;
}

QModelIndex ListModel::index(int row, int column, const QModelIndex& parent) const {
  const int parent_row = parent.isValid() ? flat_row(parent) : -1;
  const auto& siblings = children_[parent_row + 1];
  if (row < 0 || row >= static_cast<int>(siblings.size()) || column < 0 ||
      column >= columnCount()) {
    return {};
  }
  return createIndex(row, column, static_cast<quintptr>(siblings[row]));
}

QModelIndex ListModel::parent(const QModelIndex& child) const {
  const int r = flat_row(child);
  if (r < 0 || parent_[r] < 0)
    return {};
  // Parents are given in column 0, the only column for which rowCount() reports children.
  return index_of_row(parent_[r], 0);
}

int ListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0)
    return 0;
  const int parent_row = parent.isValid() ? flat_row(parent) : -1;
  return static_cast<int>(children_[parent_row + 1].size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0)
    return 0;
  return static_cast<int>(format_.columns.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  const int r = flat_row(index);
  if (r < 0 || r >= static_cast<int>(rows_.size()))
    return {};
  const int c = index.column();
  // Unchecked, because index() makes no index outside the format's columns.
  const auto& column = format_.columns[c];
  const auto& row = rows_[r];
  const auto& cells = row.cells;
  // A row may have fewer cells than the format has columns; the missing ones read as empty.
  const QString text =
      c < static_cast<int>(cells.size()) ? QString::fromStdString(cells[c]) : QString();
  // An invalid value leaves the view its default colour. That happens in columns not marked as
  // coloured and for numbers color_from_bgr() gives no colour for.
  auto colour = [&](std::int32_t bgr) -> QVariant {
    if (!column.colored)
      return {};
    if (auto color = color_from_bgr(bgr))
      return *color;
    return {};
  };
  switch (role) {
    case Qt::DisplayRole:
      return text;
    case Qt::ToolTipRole:
      if (column.tooltip && !text.trimmed().isEmpty())
        return text;
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(alignment(column.align));
    case Qt::ForegroundRole:
      return colour(row.colours.normal_fg);
    case Qt::BackgroundRole:
      return colour(row.colours.normal_bg);
    case kSelectedForegroundRole:
      return colour(row.colours.selected_fg);
    case kSelectedBackgroundRole:
      return colour(row.colours.selected_bg);
    case Qt::DecorationRole:
      // Icon numbers name no picture of their own here: a numbered row shows the
      // desktop's file icon, so an icon column still marks which rows have one.
      if (column.icon && row.icon > 0) {
        return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
      }
      return {};
    case kIndentRole:
      // Columns beyond the end of the indent list get no indent.
      return c < static_cast<int>(indent_pixels_.size()) ? indent_pixels_[c] : 0;
    case kRightBorderRole:
      return column.right_border;
    default:
      return {};
  }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
    return {};
  const auto& column = format_.columns[section];
  if (role == Qt::DisplayRole)
    return QString::fromStdString(column.header);
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(alignment(column.header_align));
  return {};
}

}  // namespace qtfe
