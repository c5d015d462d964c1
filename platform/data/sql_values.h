#pragma once

// How field values travel to and from SQL; internal to the data layer.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/errors.h"
#include "platform/data/table.h"
#include "platform/data/value.h"
#include "platform/sql/connection.h"
#include "platform/sql/statement.h"

namespace data::detail {

// Dates as "YYYY-MM-DD", date-time pairs as "YYYY-MM-DD HH:MM:SS.cc": both
// engines compare these texts in date order and PostgreSQL casts them.
std::string date_text(rt::Date date);
std::string datetime_text(const DateTime& value);

void bind_value(sqldb::Statement& statement, int index, const Value& value);
// The same for a value that stays where it is, unchanged, while the
// statement lives (its text is not copied: Statement::bind_lasting_text).
void bind_lasting_value(sqldb::Statement& statement, int index, const Value& value);
// The column as the field's kind of value; NULL as no value (a date or pair),
// zero or an empty text.
Value read_value(const sqldb::Statement& statement, int column, const Field& field);

// The current row of a statement that selected column_list(table): one value
// per field.
std::vector<Value> read_row(const sqldb::Statement& statement, const Table& table);

// "A.C1, A.C2, …" (or without alias when `alias` is empty).
std::string column_list(const Table& table, std::string_view alias);
// column_list() and then the row's version: a row read to be written again.
std::string versioned_list(const Table& table, std::string_view alias);
// The version of the current row of a statement that selected versioned_list(table).
int64_t read_version(const sqldb::Statement& statement, const Table& table);

// The record's values, one per field.
std::vector<Value> values_of(const Table& table, const void* record);
void fill(const Table& table, void* record, const std::vector<Value>& values);
// The current row of a statement that selected column_list(table), straight
// into the record.
void fill(const Table& table, void* record, const sqldb::Statement& statement);

// The engine's failure as a file error of `table`.
FileError file_error(const Table& table, const sqldb::Error& error, std::string_view sql);
FileError file_error(const Table& table, ErrorCode code, std::string_view sql = {});

// Forgets what fetches remembered in this thread's LookupScope (after a write).
void forget_lookups();

// Prepares `sql`, binds `values` to its marks in order and runs it, handing
// each row to `row` when one is given. False, with `error` set, when the engine
// refuses it; `changed` (when given) gets the rows the statement changed.
bool run(sqldb::Connection& connection, const Table& table, const std::string& sql,
         const std::vector<Value>& values, FileError& error,
         const std::function<void(const sqldb::Statement&)>& row = {}, int64_t* changed = nullptr,
         sqldb::Reuse reuse = sqldb::Reuse::kWithParameters);

// The values of a key condition's marks: those not null, which it tests with
// IS NULL instead.
std::vector<Value> marked(const std::vector<Value>& values);

// This thread's connection, or null with `error` set to kNotOpen.
sqldb::Connection* connection_for(const Table& table, FileError& error);

}  // namespace data::detail
