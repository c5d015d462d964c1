/*
 * Carries values between records, statements and result rows, and runs statements with failures
 * reported against a table. Column position is the link: column_list names the columns in the
 * order of table.fields(), and read_row, read_version and fill from a statement read by that
 * position, so a query must select that list first. Dates travel as text in a fixed layout that
 * the parsers here read back by character position, clock times as integers. run binds the values,
 * hands each row to a callback and turns an engine's error into a FileError.
 */
#include "platform/data/sql_values.h"

#include <charconv>
#include <cstdio>

#include "platform/sql/thread_connection.h"

namespace data::detail {

namespace {

// Reads `count` digits at `pos`; false when they are not all digits.
bool digits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
  // Checked first, so callers may ask for positions past the end. On a bad character `out` keeps
  // the digits read before it.
  if (pos + count > text.size()) {
    return false;
  }
  out = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

rt::Date parse_date(std::string_view text) {
  int y = 0;
  int m = 0;
  int d = 0;
  // Only the first ten characters count, so the text of a timestamp gives its date too. Bad text,
  // or a day from_ymd refuses, gives a default Date, which read_value tests with is_null().
  if (text.size() < 10 || !digits(text, 0, 4, y) || text[4] != '-' || !digits(text, 5, 2, m) ||
      text[7] != '-' || !digits(text, 8, 2, d)) {
    return rt::Date{};
  }
  return rt::Date::from_ymd(y, static_cast<unsigned>(m), static_cast<unsigned>(d))
      .value_or(rt::Date{});
}

// "HH:MM:SS[.f…]" after the date's separator; a missing time is midnight.
rt::ClockTime parse_time(std::string_view text) {
  int h = 0;
  int m = 0;
  int s = 0;
  // 19 is the length of "2024-05-06 07:08:09". The characters between the numbers are not checked,
  // so a blank or a "T" before the time reads the same.
  if (text.size() < 19 || !digits(text, 11, 2, h) || !digits(text, 14, 2, m) ||
      !digits(text, 17, 2, s)) {
    return rt::ClockTime::from_hms(0, 0, 0).value();
  }
  int hundredths = 0;
  if (text.size() > 20 && text[19] == '.') {
    int tenths = 0;
    if (digits(text, 20, 1, tenths)) {
      // The first digit counts tens of hundredths: ".5" gives 50, ".25" gives 25, and ".259" also
      // 25, since later digits are dropped.
      hundredths = tenths * 10;
      int second = 0;
      if (digits(text, 21, 1, second)) {
        hundredths += second;
      }
    }
  }
  return rt::ClockTime::from_hms(h, m, s, hundredths).value_or(rt::ClockTime{});
}

}  // namespace

// The zero padding keeps each part where parse_date looks for it, and makes texts of four-digit
// years sort in date order.
std::string date_text(rt::Date date) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", date.year(), date.month(), date.day());
  return buffer;
}

std::string datetime_text(const DateTime& value) {
  // A null time is written as ClockTime{1}, so the text still has the time part parse_time
  // expects.
  const rt::ClockTime time = value.time.is_null() ? rt::ClockTime{1} : value.time;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%s %02d:%02d:%02d.%02d", date_text(value.date).c_str(),
                time.hours(), time.minutes(), time.seconds(), time.hundredths());
  return buffer;
}

// A null date is bound as SQL NULL, and a DateTime counts as null by its date alone, whatever its
// time. A clock time is bound as its number even when null. The last branch takes whatever is left
// as text, so a new kind of Value needs its own branch before it, or std::get throws.
void bind_value(sqldb::Statement& statement, int index, const Value& value) {
  if (std::holds_alternative<std::monostate>(value)) {
    statement.bind_null(index);
  } else if (const auto* i = std::get_if<int64_t>(&value)) {
    statement.bind_int(index, *i);
  } else if (const auto* c = std::get_if<rt::ClockTime>(&value)) {
    statement.bind_int(index, c->value());
  } else if (const auto* d = std::get_if<rt::Date>(&value)) {
    if (d->is_null()) {
      statement.bind_null(index);
    } else {
      statement.bind_text(index, date_text(*d));
    }
  } else if (const auto* dt = std::get_if<DateTime>(&value)) {
    if (dt->date.is_null()) {
      statement.bind_null(index);
    } else {
      statement.bind_text(index, datetime_text(*dt));
    }
  } else {
    statement.bind_text(index, std::get<std::string>(value));
  }
}

// Only a text already held by `value` is bound as lasting. The texts of dates are temporaries
// built inside bind_value and gone when it returns, so they must go the ordinary way.
void bind_lasting_value(sqldb::Statement& statement, int index, const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    statement.bind_lasting_text(index, *text);
  } else {
    bind_value(statement, index, value);
  }
}

// The field's type decides how the column is read, not what the engine says it holds. A date that
// is missing or unreadable comes back as std::monostate, not as a null Date.
Value read_value(const sqldb::Statement& statement, int column, const Field& field) {
  // A NULL reads as an empty text on both engines: no date, and a blank text;
  // a number reads 0.
  switch (field.type()) {
    case FieldType::kInteger:
    case FieldType::kByte:
      return statement.column_int(column);
    case FieldType::kClock:
      return rt::ClockTime{static_cast<int32_t>(statement.column_int(column))};
    case FieldType::kDate: {
      const rt::Date date = parse_date(statement.column_text(column));
      if (date.is_null()) {
        return std::monostate{};
      }
      return date;
    }
    case FieldType::kDateTime: {
      const auto text = statement.column_text(column);
      const rt::Date date = parse_date(text);
      if (date.is_null()) {
        return std::monostate{};
      }
      return DateTime{date, parse_time(text)};
    }
    case FieldType::kText:
      return std::string(statement.column_text(column));
  }
  return std::monostate{};
}

std::vector<Value> read_row(const sqldb::Statement& statement, const Table& table) {
  std::vector<Value> row;
  row.reserve(table.fields().size());
  for (std::size_t i = 0; i < table.fields().size(); ++i) {
    row.push_back(read_value(statement, static_cast<int>(i), table.fields()[i]));
  }
  return row;
}

std::string column_list(const Table& table, std::string_view alias) {
  std::string out;
  for (const auto& field : table.fields()) {
    if (!out.empty()) {
      out += ", ";
    }
    if (!alias.empty()) {
      out += alias;
      out += '.';
    }
    out += field.column();
  }
  return out;
}

// The version goes after the fields, so their positions are the same as with column_list: five
// fields take columns 0 to 4 and the version column 5, where read_version looks.
std::string versioned_list(const Table& table, std::string_view alias) {
  std::string out = column_list(table, alias) + ", ";
  if (!alias.empty()) {
    out += alias;
    out += '.';
  }
  return out + std::string(kRowVersionColumn);
}

int64_t read_version(const sqldb::Statement& statement, const Table& table) {
  return statement.column_int(static_cast<int>(table.fields().size()));
}

// `record` is untyped: it must point to the kind of record that the table's fields describe, here
// and in both forms of fill.
std::vector<Value> values_of(const Table& table, const void* record) {
  std::vector<Value> values;
  values.reserve(table.fields().size());
  for (const auto& field : table.fields()) {
    values.push_back(field.get(record));
  }
  return values;
}

// Values go to fields by position. With fewer values than fields, the remaining fields keep what
// they held; surplus values are ignored.
void fill(const Table& table, void* record, const std::vector<Value>& values) {
  for (std::size_t i = 0; i < values.size() && i < table.fields().size(); ++i) {
    table.fields()[i].set(record, values[i]);
  }
}

void fill(const Table& table, void* record, const sqldb::Statement& statement) {
  const auto& fields = table.fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int column = static_cast<int>(i);
    if (fields[i].type() == FieldType::kText) {
      // Text goes straight from the column to the record, without the std::string that read_value
      // would build for it.
      fields[i].set_text(record, statement.column_text(column));
    } else {
      fields[i].set(record, read_value(statement, column, fields[i]));
    }
  }
}

// Kinds not named in the switch stay kDatabase. The engine's own code and text are kept beside the
// general message, so the detail is not lost.
FileError file_error(const Table& table, const sqldb::Error& error, std::string_view sql) {
  ErrorCode code = ErrorCode::kDatabase;
  switch (error.kind) {
    case sqldb::ErrorKind::kDuplicateKey:
      code = ErrorCode::kDuplicateKey;
      break;
    case sqldb::ErrorKind::kConnection:
      code = ErrorCode::kConnectionLost;
      break;
    case sqldb::ErrorKind::kBadValue:
      code = ErrorCode::kBadValue;
      break;
    default:
      break;
  }
  FileError out = file_error(table, code, sql);
  out.engine_code = error.code;
  out.engine_text = error.text;
  return out;
}

FileError file_error(const Table& table, ErrorCode code, std::string_view sql) {
  FileError out;
  out.file = table.name();
  out.code = code;
  out.message = std::string(message_of(code));
  out.sql = std::string(sql);
  return out;
}

bool run(sqldb::Connection& connection, const Table& table, const std::string& sql,
         const std::vector<Value>& values, FileError& error,
         const std::function<void(const sqldb::Statement&)>& row, int64_t* changed,
         sqldb::Reuse reuse) {
  auto statement = connection.prepare(sql, reuse);
  if (!statement) {
    error = file_error(table, connection.last_error(), sql);
    return false;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    // SQL parameters count from 1, the vector from 0.
    bind_value(*statement, static_cast<int>(i) + 1, values[i]);
  }
  for (;;) {
    const auto step = statement->step();
    if (step == sqldb::StepResult::kDone) {
      // `changed` is written only on success; after a failure it keeps the caller's value.
      if (changed != nullptr) {
        *changed = statement->changes();
      }
      return true;
    }
    // Rows before the failure have already gone to the callback, so a caller gathering them may
    // hold part of a result when this returns false.
    if (step == sqldb::StepResult::kError) {
      error = file_error(table, statement->error(), sql);
      return false;
    }
    if (row) {
      // The next step moves the statement on, so the callback must take what it needs before it
      // returns.
      row(*statement);
    }
  }
}

// Keeps the order but closes the gaps: 5, null, "x" becomes 5, "x", which run binds as parameters
// 1 and 2. The SQL must leave out the same places.
std::vector<Value> marked(const std::vector<Value>& values) {
  std::vector<Value> out;
  for (const auto& value : values) {
    if (!is_null(value)) {
      out.push_back(value);
    }
  }
  return out;
}

sqldb::Connection* connection_for(const Table& table, FileError& error) {
  sqldb::Error failure;
  sqldb::Connection* connection = sqldb::thread_connection(&failure);
  if (!connection) {
    error = file_error(table, failure, {});
    // Whatever kind of failure it was, the caller sees kNotOpen with its message; the engine's
    // code and text from file_error stay. On success `error` is left untouched.
    error.code = ErrorCode::kNotOpen;
    error.message = std::string(message_of(ErrorCode::kNotOpen));
  }
  return connection;
}

}  // namespace data::detail
