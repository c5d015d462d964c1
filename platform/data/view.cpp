/*
 * Reads a table's rows in a chosen order, page by page, through the file manager's record buffer.
 * Conditions, ranges and order are only stored by their setters; Read turns them into one SELECT,
 * adds a keyset condition when it starts from a bookmark, and calls the visitor once per row with
 * the buffer filled. Execute and Next are a second path, walking the rows of a statement the
 * program wrote itself. On both paths the file manager is told of each row as it enters the
 * buffer, so a later update refers to that row. The text of the SQL and the list of bound values
 * are built separately and must keep the same order.
 */
#include "platform/data/view.h"

#include <algorithm>
#include <utility>

#include "platform/data/condition_terms.h"
#include "platform/data/names.h"
#include "platform/data/read_scope.h"
#include "platform/data/sql_values.h"
#include "platform/runtime/text.h"
#include "platform/sql/statement.h"

namespace data {

namespace {

// A condition text in parentheses, so an OR inside keeps to itself.
void add_condition(std::string& where, std::string_view condition) {
  // Trimmed first, so a condition of blanks adds nothing rather than an empty pair of parentheses,
  // which SQL rejects.
  condition = rt::trim(condition);
  if (condition.empty()) {
    return;
  }
  if (!where.empty()) {
    where += " AND ";
  }
  where += "(";
  where += condition;
  where += ")";
}

// One column's place in the page order, as the SQL reads it.
struct SortColumn {
  // Points into the table's field list, which has to outlive the page being built.
  const Field* field;
  bool descending;
};

// Valid SQL that matches no row, and also the mark by which sql() recognises a term that can be
// dropped.
constexpr const char* kNever = "1 = 0";

// Builds the keyset condition "rows after (or before) the bookmark" with NULL
// (a missing date) ordered before every value, and binds its values.
class Keyset {
 public:
  // Columns and values are held by reference, so both must outlive the object. Read uses it as a
  // temporary within one expression.
  Keyset(const std::vector<SortColumn>& columns, const std::vector<Value>& values, bool inclusive)
      : columns_(columns), values_(values), inclusive_(inclusive) {}

  // The condition's text; its values are appended to `parameters` in the
  // order of their marks.
  std::string sql(std::vector<Value>& parameters) const {
    // A bookmark may hold fewer values than there are columns, as from Locate; then just the
    // leading columns are compared.
    const std::size_t n = std::min(columns_.size(), values_.size());
    std::string any;
    std::vector<Value> any_values;
    // One term per column: equal in all earlier columns and beyond in this one. For ascending C1,
    // C2 and values 5, 7 this gives (A.C1 > ?) OR (A.C1 = ? AND A.C2 > ?), with values 5, 5, 7.
    for (std::size_t i = 0; i < n; ++i) {
      std::string term;
      std::vector<Value> term_values;
      for (std::size_t j = 0; j < i; ++j) {
        term += equal(j, term_values) + " AND ";
      }
      const std::string after = beyond(i, term_values);
      // Nothing can lie beyond this value, so the term goes. Its values are still in term_values
      // and go with it, which keeps marks and values in step.
      if (after == kNever) {
        continue;
      }
      term += after;
      any += (any.empty() ? "(" : " OR (") + term + ")";
      any_values.insert(any_values.end(), term_values.begin(), term_values.end());
    }
    // Adds the rows equal to the bookmark. Locate with the single value 5 on an ascending column
    // gives (A.C1 > ?) OR (A.C1 = ?), so every row holding 5 is included.
    if (inclusive_) {
      std::string term;
      for (std::size_t j = 0; j < n; ++j) {
        term += (j ? " AND " : "") + equal(j, any_values);
      }
      any += (any.empty() ? "(" : " OR (") + term + ")";
    }
    // Happens when each value is null in a descending column: the bookmark already stands at the
    // end of the order.
    if (any.empty()) {
      return kNever;
    }
    // A plain bound on the leading column lets the engine seek its index.
    const SortColumn& lead = columns_[0];
    std::string out;
    // Left out when the leading column can be NULL, because a comparison is not true for NULL and
    // the bound would drop rows a descending read still has to reach. Its mark comes first in the
    // text, so its value goes in before the others. In the example of C1 and C2 the full list
    // becomes 5, 5, 5, 7.
    if (!is_null(values_[0]) && !lead.field->nullable()) {
      parameters.push_back(values_[0]);
      out = "A." + lead.field->column() + (lead.descending ? " <= ?" : " >= ?") + " AND ";
    }
    parameters.insert(parameters.end(), any_values.begin(), any_values.end());
    return out + "(" + any + ")";
  }

 private:
  std::string equal(std::size_t i, std::vector<Value>& parameters) const {
    const std::string column = "A." + columns_[i].field->column();
    // In SQL "= NULL" is not true for any row, so a missing value is tested with IS NULL, which
    // has no mark and adds no parameter.
    if (is_null(values_[i])) {
      return column + " IS NULL";
    }
    parameters.push_back(values_[i]);
    return column + " = ?";
  }

  // Strictly beyond the value in the column's direction.
  std::string beyond(std::size_t i, std::vector<Value>& parameters) const {
    const std::string column = "A." + columns_[i].field->column();
    const bool null = is_null(values_[i]);
    if (!columns_[i].descending) {
      // NULL is the lowest value, so in ascending order each row that has a value comes after it.
      if (null) {
        return column + " IS NOT NULL";
      }
      parameters.push_back(values_[i]);
      return column + " > ?";
    }
    // In descending order NULL comes last, with nothing behind it.
    if (null) {
      return kNever;
    }
    parameters.push_back(values_[i]);
    // Going down, the NULL rows follow the smallest value, and "<" alone would miss them. The
    // ascending case needs no such addition, since its NULL rows are already behind.
    if (columns_[i].field->nullable()) {
      return "(" + column + " < ? OR " + column + " IS NULL)";
    }
    return column + " < ?";
  }

  const std::vector<SortColumn>& columns_;
  const std::vector<Value>& values_;
  bool inclusive_;
};

}  // namespace

// A new view is ordered by the primary key until SetOrder changes it.
View::View(FileManager& file) : file_(file) {
  SetOrder(file.table().primary());
}

View::~View() = default;

Level View::SetOrder(const Key& key) {
  // Key parts are indexes into the fields of the key's own table; with another table's key they
  // would name unrelated columns. A refusal leaves the present order as it was.
  if (!file_.table().owns(key)) {
    set_last_error(detail::file_error(file_.table(), ErrorCode::kUnknownField));
    return Level::kProgram;
  }
  std::vector<OrderPart> order;
  for (const auto& part : key.parts) {
    order.push_back({part.field, part.descending});
  }
  order_ = std::move(order);
  return Level::kBenign;
}

// Takes labels parted by commas, each with an optional sign: "-RSOS:CNS, RSOS:CODACCIDENTE" sorts
// by CNS descending, then CODACCIDENTE ascending. The new order replaces the old one only once the
// whole list is resolved, so an unknown label changes nothing.
Level View::SetOrder(std::string_view labels) {
  clear_last_error();
  const Table& table = file_.table();
  std::vector<OrderPart> order;
  while (!labels.empty()) {
    const auto comma = labels.find(',');
    std::string_view label = rt::trim(labels.substr(0, comma));
    // Without the npos test the last label would never be used up: npos + 1 is 0, and substr(0)
    // gives the same text again.
    labels = comma == std::string_view::npos ? std::string_view{} : labels.substr(comma + 1);
    if (label.empty()) {
      continue;
    }
    bool descending = false;
    if (label.front() == '-' || label.front() == '+') {
      descending = label.front() == '-';
      label = rt::trim(label.substr(1));
    }
    const auto field = table.find_field(label);
    if (!field) {
      FileError error = detail::file_error(table, ErrorCode::kUnknownField);
      error.message += ": " + std::string(label);
      set_last_error(std::move(error));
      return Level::kProgram;
    }
    const bool repeated = std::any_of(order.begin(), order.end(),
                                      [&](const OrderPart& p) { return p.field == *field; });
    // The first mention of a field decides its direction, as a second could not change the order:
    // "X,-X" sorts by X ascending.
    if (!repeated) {
      order.push_back({*field, descending});
    }
  }
  // An empty list, or one of commas and blanks, returns to the primary key.
  if (order.empty()) {
    return SetOrder(table.primary());
  }
  order_ = std::move(order);
  return Level::kBenign;
}

void View::SetOwnCondition(std::string_view condition) {
  own_condition_ = std::string(condition);
}

void View::SetCondition(std::string_view condition) {
  condition_ = std::string(condition);
}

// Picks which stored conditions apply. A condition with a leading "+" joins the view's own, any
// other replaces it, and an empty one leaves the own condition in force. With own "A.X = 1", the
// text "+A.Y = 2" gives both and "A.Y = 2" gives itself alone. The results are views into the
// stored texts, so they end when a setter replaces those.
std::vector<std::string_view> View::Conditions() const {
  const std::string_view condition = rt::trim(condition_);
  if (condition.starts_with('+')) {
    return {own_condition_, condition.substr(1)};
  }
  return {condition.empty() ? std::string_view{own_condition_} : condition};
}

std::string View::Where() const {
  std::string where;
  for (std::string_view condition : Conditions()) {
    add_condition(where, condition);
  }
  // Each "?" written here needs its value from the matching loop in Read, so the two must branch
  // alike. Dereferencing the field relies on SetRange having refused unknown labels.
  for (const auto& range : ranges_) {
    const auto field = file_.table().find_field(range.label);
    const std::string column = "A." + file_.table().fields()[*field].column();
    // Equal limits become one test, and two nulls mean rows without a value. Otherwise a null
    // limit leaves that side open: low 10 and no high gives just "A.C >= ?".
    if (range.low == range.high) {
      add_condition(where, is_null(range.low) ? column + " IS NULL" : column + " = ?");
    } else {
      if (!is_null(range.low)) {
        add_condition(where, column + " >= ?");
      }
      if (!is_null(range.high)) {
        add_condition(where, column + " <= ?");
      }
    }
  }
  return where;
}

// Replaces all earlier ranges at once. The labels are checked before anything is stored, so an
// unknown one leaves the previous ranges in force.
Level View::SetRange(std::vector<RangeLimit> limits) {
  clear_last_error();
  for (const auto& limit : limits) {
    if (!file_.table().find_field(limit.label)) {
      FileError error = detail::file_error(file_.table(), ErrorCode::kUnknownField);
      error.message += ": " + limit.label;
      set_last_error(std::move(error));
      return Level::kProgram;
    }
  }
  ranges_ = std::move(limits);
  return Level::kBenign;
}

// The same value at both ends makes Where write an equality, or IS NULL when there is no value.
Level View::SetRangeEqual(std::string_view label, Value value) {
  return SetRange({RangeLimit{std::string(label), value, value}});
}

void View::ClearRange() {
  ranges_.clear();
}

// Starts strictly after the bookmark, or at the first row when it is null.
Level View::Forward(const Bookmark* from, std::size_t limit, const RowVisitor& visit) {
  return Read(from, false, false, limit, visit);
}

// Reads the rows nearest before the bookmark, or the last ones when it is null, and still hands
// them over in view order.
Level View::Backward(const Bookmark* from, std::size_t limit, const RowVisitor& visit) {
  return Read(from, true, false, limit, visit);
}

// The values match the order's first columns and rows equal to them are included. With no values
// it reads from the start.
Level View::Locate(const std::vector<Value>& leading, std::size_t limit, const RowVisitor& visit) {
  const Bookmark from{leading};
  return Read(leading.empty() ? nullptr : &from, false, true, limit, visit);
}

// Makes a bookmark from what the buffer holds now. Values must follow the column order Read
// builds, first the order's fields and then the primary key's remaining ones, because Keyset pairs
// values and columns by position alone.
Bookmark View::Current() const {
  const Table& table = file_.table();
  const void* record = file_.buffer();
  Bookmark bookmark;
  std::vector<std::size_t> used;
  for (const auto& part : order_) {
    bookmark.values.push_back(table.fields()[part.field].get(record));
    used.push_back(part.field);
  }
  for (const auto& part : table.primary().parts) {
    if (std::find(used.begin(), used.end(), part.field) == used.end()) {
      bookmark.values.push_back(table.fields()[part.field].get(record));
    }
  }
  return bookmark;
}

Level View::Read(const Bookmark* from, bool backward, bool inclusive, std::size_t limit,
                 const RowVisitor& visit) {
  clear_last_error();
  const Table& table = file_.table();
  FileError failure;
  sqldb::Connection* connection = detail::connection_for(table, failure);
  if (!connection) {
    return file_.Report(std::move(failure), Level::kFatal);
  }
  const bool postgres = connection->engine() == sqldb::Engine::kPostgres;

  // The order, made unique by the primary key, and turned round for a read backwards.
  std::vector<SortColumn> columns;
  std::vector<std::size_t> used;
  for (const auto& part : order_) {
    // The comparison flips the direction only when reading backwards: an ascending part (false)
    // becomes descending (true), and a descending one becomes ascending.
    columns.push_back({&table.fields()[part.field], part.descending != backward});
    used.push_back(part.field);
  }
  // Without these columns, rows that tie in the chosen order would have no fixed place, and a page
  // starting from a bookmark could skip or repeat them.
  for (const auto& part : table.primary().parts) {
    if (std::find(used.begin(), used.end(), part.field) == used.end()) {
      columns.push_back({&table.fields()[part.field], part.descending != backward});
      used.push_back(part.field);
    }
  }

  std::vector<Value> parameters;
  std::string where = Where();
  // The clause is looked for in each condition apart, before parentheses join them. Neither
  // conditions nor implied terms add to the parameters, so a "?" in their text would take a value
  // meant for a range.
  for (const ImpliedTerm& implied : table.implied()) {
    const auto conditions = Conditions();
    if (std::any_of(conditions.begin(), conditions.end(), [&](std::string_view condition) {
          return has_conjunct(condition, implied.clause);
        })) {
      add_condition(where, implied.term);
    }
  }
  // Follows the branches and order of Where, since values are bound to marks by position.
  for (const auto& range : ranges_) {
    if (range.low == range.high) {
      if (!is_null(range.low)) {
        parameters.push_back(range.low);
      }
    } else {
      if (!is_null(range.low)) {
        parameters.push_back(range.low);
      }
      if (!is_null(range.high)) {
        parameters.push_back(range.high);
      }
    }
  }
  // The keyset goes last in the text, so its values are appended after those of the ranges.
  if (from && !from->values.empty()) {
    add_condition(where, Keyset(columns, from->values, inclusive).sql(parameters));
  }

  std::string sql = "SELECT " + detail::versioned_list(table, "A") + " FROM " + table.name() + " A";
  if (!where.empty()) {
    sql += " WHERE " + where;
  }
  sql += " ORDER BY ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    sql +=
        (i ? ", A." : "A.") + columns[i].field->column() + (columns[i].descending ? " DESC" : "");
    // SQLite already sorts NULL lowest; PostgreSQL is told to.
    if (postgres && columns[i].field->nullable()) {
      sql += columns[i].descending ? " NULLS LAST" : " NULLS FIRST";
    }
  }
  // The page size is the program's own number, written into the text so
  // PostgreSQL plans each page size for what it is.
  sql += " LIMIT " + std::to_string(limit);

  // Rows of a page look up the same few rows of other tables again and
  // again; on SQLite one read transaction holds the page and every lookup.
  const ReadScope together{table};
  void* record = file_.buffer();
  // One bookmark for every row, its values replaced: a visitor keeps a copy
  // when it needs one.
  Bookmark bookmark;
  bookmark.values.resize(used.size());
  // Expects the row to be in the buffer already. The bookmark is filled before the visitor runs,
  // so changes the visitor makes to the buffer do not reach it.
  const auto visit_buffer = [&](int64_t version) {
    // An update after this row writes over this row, at the version read,
    // not over one fetched before.
    file_.Remember(version);
    for (std::size_t i = 0; i < used.size(); ++i) {
      bookmark.values[i] = table.fields()[used[i]].get(record);
    }
    visit(bookmark);
  };
  // Rows read forwards go straight to the buffer; rows read backwards are
  // kept until the last, to be handed over in view order.
  std::vector<StoredRow> kept;
  const bool ran = detail::run(
      *connection, table, sql, parameters, failure,
      [&](const sqldb::Statement& s) {
        // The statement runs in reversed order here, so its first row is the last of the page and
        // nothing can be handed over until all have arrived.
        if (backward) {
          kept.push_back({detail::read_row(s, table), detail::read_version(s, table)});
          return;
        }
        detail::fill(table, record, s);
        visit_buffer(detail::read_version(s, table));
      },
      nullptr, sqldb::Reuse::kKept);
  // A forward read may have visited some rows before the failure; a backward read has visited
  // none.
  if (!ran) {
    return file_.Report(std::move(failure), Level::kFatal);
  }
  // For a page of 3 before row 5 the engine returns 4, 3, 2 and the visitor sees 2, 3, 4, which
  // leaves row 4 in the buffer.
  for (auto row = kept.rbegin(); row != kept.rend(); ++row) {
    detail::fill(table, record, row->values);
    visit_buffer(row->version);
  }
  return Level::kBenign;
}

// Opens the program's own statement, dropping any earlier one. A statement that yields no rows
// still returns kBenign; the end shows at the first Next.
Level View::Execute(std::string_view sql) {
  clear_last_error();
  Close();
  const Table& table = file_.table();
  FileError failure;
  sqldb::Connection* connection = detail::connection_for(table, failure);
  if (!connection) {
    set_last_error(std::move(failure));
    return Level::kFatal;
  }
  statement_ = connection->prepare(sql);
  if (!statement_) {
    set_last_error(detail::file_error(table, connection->last_error(), sql));
    return Level::kFatal;
  }
  // The first row is read now, so a fault of the statement shows here on
  // both engines; Next hands it over.
  const auto step = statement_->step();
  if (step == sqldb::StepResult::kError) {
    set_last_error(detail::file_error(table, statement_->error(), sql));
    statement_.reset();
    return Level::kFatal;
  }
  // Maps each result column to a field index, or -1 when its name is no column of the table. With
  // CODACCIDENTE as field 0 and HORA as field 1, a result of HORA and TOTAL gives 1, -1.
  statement_fields_.clear();
  statement_version_ = -1;
  for (int c = 0; c < statement_->column_count(); ++c) {
    const auto field = table.find_column(statement_->column_name(c));
    statement_fields_.push_back(field ? static_cast<int>(*field) : -1);
    if (detail::iequal(statement_->column_name(c), kRowVersionColumn)) {
      statement_version_ = c;
    }
  }
  // Marks the row already stepped to. With no row the statement is dropped at once, so Next finds
  // none and reports the end.
  pending_ = step == sqldb::StepResult::kRow;
  if (!pending_) {
    statement_.reset();
  }
  return Level::kBenign;
}

// Moves the next row into the buffer, or returns kNotify at the end. The statement is dropped at
// the end or on a fault, so further calls also return kNotify.
Level View::Next() {
  clear_last_error();
  if (!statement_) {
    return Level::kNotify;
  }
  // Stepping while the first row is still pending would lose it.
  if (!pending_) {
    const auto step = statement_->step();
    if (step == sqldb::StepResult::kError) {
      // The error and the SQL text come from the statement, so they are read before it is dropped.
      set_last_error(detail::file_error(file_.table(), statement_->error(), statement_->sql()));
      statement_.reset();
      return Level::kFatal;
    }
    if (step == sqldb::StepResult::kDone) {
      statement_.reset();
      return Level::kNotify;
    }
  }
  pending_ = false;
  const Table& table = file_.table();
  void* record = file_.buffer();
  for (std::size_t c = 0; c < statement_fields_.size(); ++c) {
    // Columns that are no field are passed over, and fields the statement did not select keep what
    // the buffer held before.
    if (statement_fields_[c] < 0) {
      continue;
    }
    const Field& field = table.fields()[static_cast<std::size_t>(statement_fields_[c])];
    field.set(record, detail::read_value(*statement_, static_cast<int>(c), field));
  }
  // A statement that selected the row's version (SELECT *) lets a later
  // update write that version only.
  if (statement_version_ >= 0) {
    file_.Remember(statement_->column_int(statement_version_));
  } else {
    file_.Remember();
  }
  return Level::kBenign;
}

// Ends the statement early; Next then returns kNotify until another Execute. Calling it with
// nothing open does no harm.
void View::Close() {
  statement_.reset();
  pending_ = false;
}

}  // namespace data
