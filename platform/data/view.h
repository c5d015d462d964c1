#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/errors.h"
#include "platform/data/file_manager.h"
#include "platform/data/value.h"

namespace sqldb {
class Statement;
}

namespace data {

// The values of one row in the view's order: the order's fields followed by
// the primary key's remaining fields, so no two rows share a bookmark. A
// locator gives only the leading values.
struct Bookmark {
  std::vector<Value> values;
  friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

struct OrderPart {
  std::size_t field;  // index into the table's fields
  bool descending = false;
};

// A range on a field, usually a leading field of the order: low <= field <= high.
struct RangeLimit {
  std::string label;  // "RSOS:CODACCIDENTE"
  Value low;
  Value high;
};

// Called once per row read, with the row in the file's buffer of this thread
// and its bookmark (valid during the call: a visitor copies the bookmarks it
// keeps). It may look rows up (fetches are remembered for the page, LookupScope); it
// should not write: on SQLite a write there fails when another connection
// wrote since the page began.
using RowVisitor = std::function<void(const Bookmark& row)>;

// A table read page by page in an order, into its file manager's buffer on
// the thread that owns the view (views are per thread). Pages are found by
// keyset: each read starts after a bookmark and takes `limit` rows, so a page
// never costs more than its rows, and never uses OFFSET. The table is aliased
// A in conditions. On SQLite a page and everything its visitor reads run
// inside one read transaction.
class View {
 public:
  explicit View(FileManager& file);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  FileManager& file() const { return file_; }

  // The order of a key of the table (the primary key at first); a key of
  // another table is refused (kProgram).
  Level SetOrder(const Key& key);
  // An order as field labels, comma-separated, "-" for descending:
  // "RSO:PRIORIDAD, -RSO:HORA". Resolved through the dictionary, never pasted
  // into SQL: an unknown label refuses the whole text (kProgram, kUnknownField)
  // and the order stays as it was.
  Level SetOrder(std::string_view labels);
  const std::vector<OrderPart>& Order() const { return order_; }

  // The view's standing condition (SQL on alias A, written by the program).
  void SetOwnCondition(std::string_view condition);
  // A condition that replaces the view's own, or that is added to it with
  // AND when it begins with "+". Empty leaves only the view's own.
  void SetCondition(std::string_view condition);
  // The WHERE text in force (conditions and ranges, `?` for range values).
  // A page's statement also has the terms the table's conditions imply
  // (Table::implied).
  std::string Where() const;

  // Replaces the ranges; an unknown label refuses them all (kProgram).
  Level SetRange(std::vector<RangeLimit> limits);
  Level SetRangeEqual(std::string_view label, Value value);
  void ClearRange();

  // Up to `limit` rows after `from` (from the first row when null), in order.
  // A failure of the database is reported through the file's handler.
  Level Forward(const Bookmark* from, std::size_t limit, const RowVisitor& visit);
  // Up to `limit` rows before `from` (the last rows when null), delivered in
  // view order: the row nearest `from` comes last.
  Level Backward(const Bookmark* from, std::size_t limit, const RowVisitor& visit);
  // Rows from the first whose leading order values are at or after `leading`
  // (a locator: "the first request at or after number 125").
  Level Locate(const std::vector<Value>& leading, std::size_t limit, const RowVisitor& visit);
  // The bookmark of the row in the buffer.
  Bookmark Current() const;

  // A full statement whose result columns fill the buffer by name (columns
  // the table lacks are ignored; the row version, when selected, is
  // remembered with the row); rows are read with Next. Errors are not
  // reported: kFatal with last_error() holding the engine's code and text.
  Level Execute(std::string_view sql);
  // The next row of the statement into the buffer; kNotify after the last.
  Level Next();

  // Ends a running statement. Harmless when nothing runs; the order,
  // conditions and ranges stay.
  void Close();

 private:
  // The conditions in force: the view's own, the one set, or both.
  std::vector<std::string_view> Conditions() const;
  Level Read(const Bookmark* from, bool backward, bool inclusive, std::size_t limit,
             const RowVisitor& visit);

  FileManager& file_;
  std::vector<OrderPart> order_;
  std::string own_condition_;
  std::string condition_;
  std::vector<RangeLimit> ranges_;
  std::unique_ptr<sqldb::Statement> statement_;
  std::vector<int> statement_fields_;
  int statement_version_ = -1;  // the statement's column of the row version
  bool pending_ = false;
};

}  // namespace data
