#pragma once

#include <QAbstractItemModel>
#include <vector>

#include "platform/runtime/list_format.h"
#include "platform/runtime/window_state.h"

namespace qtfe {

// The rows of one list control, display-ready, in the columns of its format. A
// list with a tree column is a tree: each row's parent is the nearest row above it
// with a smaller level. Rows are addressed by their position in the flat row list,
// the way the window numbers them (0-based here).
class ListModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Role {
    kSelectedForegroundRole = Qt::UserRole + 1,
    kSelectedBackgroundRole,
    kIndentRole,       // pixels before the text of the cell
    kRightBorderRole,  // the column draws a line at its right edge
  };

  explicit ListModel(QObject* parent = nullptr);

  // `indent_pixels` converts a column's indent from dialog units.
  void set_format(const rt::ListFormat& format, std::vector<int> indent_pixels);
  const rt::ListFormat& format() const { return format_; }
  void set_rows(std::vector<rt::ListRow> rows);
  const std::vector<rt::ListRow>& rows() const { return rows_; }
  bool is_tree() const { return tree_column_ >= 0; }
  int tree_column() const { return tree_column_; }

  // -1 for an invalid index.
  int flat_row(const QModelIndex& index) const;
  QModelIndex index_of_row(int flat_row, int column = 0) const;
  bool has_children(int flat_row) const;
  bool collapsed(int flat_row) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void build_tree();

  rt::ListFormat format_;
  std::vector<int> indent_pixels_;
  std::vector<rt::ListRow> rows_;
  int tree_column_ = -1;
  std::vector<int> parent_;                 // flat row of the parent, -1: top
  std::vector<int> position_;               // position among its siblings
  std::vector<std::vector<int>> children_;  // [0] top rows, [r + 1] children of r
};

}  // namespace qtfe
