#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/appkit/browse_field.h"
#include "platform/data/view.h"
#include "platform/runtime/event.h"
#include "platform/runtime/window_state.h"

namespace appkit {

// A row as the browse read it: where it stands in the view's order, every
// field of its record as the view read it and the values of its row fields
// after the row fill (to put them back when it is highlighted), and the
// cells the list shows.
struct LoadedRow {
  data::Bookmark bookmark;
  std::vector<data::Value> record;
  std::optional<int64_t> version;  // the row's version as the view read it
  std::vector<RowField::Saved> fields;
  rt::ListRow row;
};

// How a browse makes its rows from a page the view read. `note` runs while
// each row stands in the buffer as it is read, before any row is made (the
// row fill notes there what it will look up); `noted` once the page is read
// (the rows noted are read together); `make` for each row in view order, put
// back in the buffer, with its record's values (this is where the row fill
// runs).
struct RowMaker {
  std::function<void()> note;
  std::function<void()> noted;
  std::function<LoadedRow(const data::Bookmark&, std::vector<data::Value> record)> make;
};

// The rows of a browse's list: one page, never more, read from the view by
// keyset around a position and moved a row or a page at a time. Every read
// is one call of the view; its rows and their lookups share one read
// (data::ReadScope).
class BrowsePage {
 public:
  BrowsePage(data::View& view, RowMaker maker) : view_(view), maker_(std::move(maker)) {}

  void SetSize(std::size_t rows) { size_ = rows < 1 ? 1 : rows; }
  std::size_t Size() const { return size_; }

  const std::vector<LoadedRow>& rows() const { return rows_; }
  bool empty() const { return rows_.empty(); }
  // The highlighted row, from 1; 0 when the page is empty.
  int selected() const { return selected_; }
  const LoadedRow* SelectedRow() const;
  // Moves the highlight inside the page (clamped to its rows).
  void Select(int row);

  // The first page, highlighting its first row.
  data::Level First();
  // The last page, highlighting its last row.
  data::Level Last();
  // The page holding the first row at or after `leading` (leading order
  // values, or a whole bookmark), highlighted at `position` in the page when
  // enough rows come before it. Past the end: the last page.
  data::Level Position(const std::vector<data::Value>& leading, int position);
  // The user moved past the page's rows: one row, one page, or to an end.
  data::Level Scroll(rt::ScrollKind scroll);
  void Clear();

 private:
  std::vector<LoadedRow> Read(bool backward, const data::Bookmark* from, std::size_t limit,
                              data::Level& level);
  std::vector<LoadedRow> Locate(const std::vector<data::Value>& leading, std::size_t limit,
                                data::Level& level);
  // The rows one call of the view hands over, made into loaded rows.
  std::vector<LoadedRow> Make(const std::function<data::Level(const data::RowVisitor&)>& read,
                              data::Level& level);
  // The page's rows replaced by `rows`: the records of those it held serve
  // the rows read next.
  void Replace(std::vector<LoadedRow> rows);

  data::View& view_;
  RowMaker maker_;
  std::size_t size_ = 10;
  std::vector<LoadedRow> rows_;
  std::vector<std::vector<data::Value>> spare_records_;
  int selected_ = 0;
};

}  // namespace appkit
