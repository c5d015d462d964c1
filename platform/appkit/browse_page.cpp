/*
 * Holds one page of rows in memory and moves it over a view. Reads in either direction, or from a
 * located value, go through one routine that copies the records first and builds the rows
 * afterwards. The callers then swap in, prepend or append the result and set the highlight, a row
 * number from 1, with 0 for an empty page. Records of replaced rows are kept and reused by later
 * reads.
 */
#include "platform/appkit/browse_page.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "platform/data/read_scope.h"

namespace appkit {

// The pointer goes into the page's own vector, so it holds only until the rows next change.
const LoadedRow* BrowsePage::SelectedRow() const {
  if (selected_ < 1 || selected_ > static_cast<int>(rows_.size())) {
    return nullptr;
  }
  return &rows_[static_cast<std::size_t>(selected_ - 1)];
}

void BrowsePage::Select(int row) {
  selected_ = rows_.empty() ? 0 : std::clamp(row, 1, static_cast<int>(rows_.size()));
}

void BrowsePage::Clear() {
  rows_.clear();
  selected_ = 0;
}

// Leaves the highlight number as it was, so callers must call Select afterwards.
void BrowsePage::Replace(std::vector<LoadedRow> rows) {
  for (LoadedRow& row : rows_) {
    if (spare_records_.size() < size_) {
      spare_records_.push_back(std::move(row.record));
    }
  }
  rows_ = std::move(rows);
}

// Works in two passes, so that the lookups of the whole page are noted before the first row is
// made. It leaves the file's buffer on a row of the page, not necessarily the highlighted one.
std::vector<LoadedRow> BrowsePage::Make(
    const std::function<data::Level(const data::RowVisitor&)>& read, data::Level& level) {
  data::FileManager& file = view_.file();
  const auto& fields = file.table().fields();
  const data::ReadScope together{file.table()};
  struct Read {
    data::Bookmark bookmark;
    std::vector<data::Value> record;
    std::optional<int64_t> version;  // as the view read it
  };
  std::vector<Read> rows;
  rows.reserve(size_);
  level = read([&](const data::Bookmark& bookmark) {
    Read row{bookmark, {}, file.RememberedVersion()};
    if (!spare_records_.empty()) {
      row.record = std::move(spare_records_.back());
      spare_records_.pop_back();
    }
    // A reused record still holds old values; the loop below overwrites each of them.
    row.record.resize(fields.size());
    const void* buffer = file.buffer();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      fields[i].get_into(buffer, row.record[i]);
    }
    rows.push_back(std::move(row));
    maker_.note();
  });
  std::vector<LoadedRow> out;
  // After a fatal read no row is made, even from records already copied.
  if (level == data::Level::kFatal) {
    return out;
  }
  maker_.noted();
  out.reserve(rows.size());
  void* buffer = file.buffer();
  for (Read& row : rows) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      fields[i].set(buffer, row.record[i]);
    }
    // By now the file has moved past this row, so the version seen when it was read is put back
    // with its record.
    if (row.version) {
      file.Remember(*row.version);
    } else {
      file.Remember();
    }
    out.push_back(maker_.make(row.bookmark, std::move(row.record)));
  }
  return out;
}

std::vector<LoadedRow> BrowsePage::Read(bool backward, const data::Bookmark* from,
                                        std::size_t limit, data::Level& level) {
  return Make(
      [&](const data::RowVisitor& visit) {
        return backward ? view_.Backward(from, limit, visit) : view_.Forward(from, limit, visit);
      },
      level);
}

std::vector<LoadedRow> BrowsePage::Locate(const std::vector<data::Value>& leading,
                                          std::size_t limit, data::Level& level) {
  return Make([&](const data::RowVisitor& visit) { return view_.Locate(leading, limit, visit); },
              level);
}

data::Level BrowsePage::First() {
  data::Level level = data::Level::kBenign;
  auto rows = Read(false, nullptr, size_, level);
  if (level == data::Level::kFatal) {
    Clear();
    return level;
  }
  Replace(std::move(rows));
  Select(1);
  return level;
}

data::Level BrowsePage::Last() {
  data::Level level = data::Level::kBenign;
  auto rows = Read(true, nullptr, size_, level);
  if (level == data::Level::kFatal) {
    Clear();
    return level;
  }
  Replace(std::move(rows));
  Select(static_cast<int>(rows_.size()));
  return level;
}

// Tries to show the located row at the given place. With a size of 10 and position 4, it reads 3
// rows before it, highlights row 4 and cuts the 13 rows to 10.
data::Level BrowsePage::Position(const std::vector<data::Value>& leading, int position) {
  data::Level level = data::Level::kBenign;
  auto after = Locate(leading, size_, level);
  if (level == data::Level::kFatal) {
    Clear();
    return level;
  }
  // Nothing lies at or after the value, so the end of the view is shown.
  if (after.empty()) {
    return Last();
  }
  std::vector<LoadedRow> rows;
  const std::size_t wanted_before =
      static_cast<std::size_t>(std::clamp(position, 1, static_cast<int>(size_)) - 1);
  if (wanted_before > 0) {
    rows = Read(true, &after.front().bookmark, wanted_before, level);
    if (level == data::Level::kFatal) {
      Clear();
      return level;
    }
  }
  // Fewer rows than asked for means the view starts here, and reading further up would find
  // nothing.
  const bool at_start = rows.size() < wanted_before;
  std::size_t highlight = rows.size() + 1;
  std::move(after.begin(), after.end(), std::back_inserter(rows));
  if (rows.size() > size_) {
    rows.resize(size_);
  }
  // Near the end of the view the page is topped up from above, so it stays full.
  if (rows.size() < size_ && !at_start) {
    auto more = Read(true, &rows.front().bookmark, size_ - rows.size(), level);
    if (level == data::Level::kFatal) {
      Clear();
      return level;
    }
    // Rows put on top push the highlight down: 3 before and 2 after in a page of 10 bring 5 more,
    // moving it from 4 to 9.
    highlight += more.size();
    more.insert(more.end(), std::make_move_iterator(rows.begin()),
                std::make_move_iterator(rows.end()));
    rows = std::move(more);
  }
  Replace(std::move(rows));
  Select(static_cast<int>(highlight));
  return data::Level::kBenign;
}

data::Level BrowsePage::Scroll(rt::ScrollKind scroll) {
  if (scroll == rt::ScrollKind::kTop) {
    return First();
  }
  if (scroll == rt::ScrollKind::kBottom) {
    return Last();
  }
  if (rows_.empty()) {
    return First();
  }
  const bool down = scroll == rt::ScrollKind::kDown || scroll == rt::ScrollKind::kPageDown;
  const bool page = scroll == rt::ScrollKind::kPageDown || scroll == rt::ScrollKind::kPageUp;
  data::Level level = data::Level::kBenign;
  auto got =
      Read(!down, down ? &rows_.back().bookmark : &rows_.front().bookmark, page ? size_ : 1, level);
  // Unlike the other moves, a failed scroll keeps the present rows and highlight.
  if (level == data::Level::kFatal) {
    return level;
  }
  if (down) {
    rows_.insert(rows_.end(), std::make_move_iterator(got.begin()),
                 std::make_move_iterator(got.end()));
    if (rows_.size() > size_) {
      // The page slides: 4 rows added to a full page of 10 drop the first 4.
      rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(rows_.size() - size_));
    }
    Select(static_cast<int>(rows_.size()));
  } else {
    rows_.insert(rows_.begin(), std::make_move_iterator(got.begin()),
                 std::make_move_iterator(got.end()));
    if (rows_.size() > size_) {
      rows_.resize(size_);
    }
    Select(1);
  }
  // Moving the rows out leaves the vector's count intact, so empty still means that the edge of
  // the view was reached.
  return got.empty() ? data::Level::kNotify : data::Level::kBenign;
}

}  // namespace appkit
