/*
 * Wraps a prepared statement so that security checks can bind, step and read without testing for
 * errors at each call. Preparing happens on construction and running on the first step; a failure
 * in either marks the query failed and from then on it yields no rows. Failures are remembered per
 * thread by SQL text, so a repeated one is reported to the table's error handler once until that
 * statement works again.
 */
#include "suite/vlx70/security_store.h"

#include <set>

#include "platform/data/errors.h"
#include "platform/runtime/text.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"

namespace vlx::security_store {
namespace {

// Statements whose last run failed on this thread. A tree build checks a score
// of procedures: while the database is away the user hears of each statement's
// failure once, not once per check.
std::set<std::string>& failing_statements() {
  thread_local std::set<std::string> failing;
  return failing;
}

// The code and message are the general database ones; the engine's own code and text travel beside
// them.
data::FileError database_error(std::string_view table, std::string_view sql,
                               std::string_view engine_code, std::string_view engine_text) {
  data::FileError error;
  error.file = table;
  error.code = data::ErrorCode::kDatabase;
  error.message = std::string(data::message_of(error.code));
  error.engine_code = engine_code;
  error.engine_text = engine_text;
  error.sql = sql;
  return error;
}

}  // namespace

// A failed connection or prepare leaves no statement. The object can still be used: binding does
// nothing and next() returns false.
Query::Query(std::string_view table, std::string_view sql) : table_(table), sql_(sql) {
  sqldb::Error error;
  sqldb::Connection* connection = sqldb::thread_connection(&error);
  if (connection == nullptr) {
    fail(error.code, error.text);
    return;
  }
  statement_ = connection->prepare(sql_);
  if (!statement_) {
    fail(connection->last_error().code, connection->last_error().text);
  }
}

Query::~Query() = default;

// Values go in the order of the question marks, counted from 1. Returning the query itself lets
// calls be chained.
Query& Query::text(std::string_view value) {
  if (statement_) {
    statement_->bind_text(next_parameter_, value);
  }
  ++next_parameter_;
  return *this;
}

Query& Query::integer(long long value) {
  if (statement_) {
    statement_->bind_int(next_parameter_, value);
  }
  ++next_parameter_;
  return *this;
}

// Reaching a row or the end both count as working and clear the remembered failure, so a later
// outage is reported afresh. After a failure the statement is not stepped again.
bool Query::next() {
  if (!statement_ || !ok_) {
    return false;
  }
  switch (statement_->step()) {
    case sqldb::StepResult::kRow:
      failing_statements().erase(sql_);
      return true;
    case sqldb::StepResult::kDone:
      failing_statements().erase(sql_);
      return false;
    case sqldb::StepResult::kError:
      break;
  }
  fail(statement_->error().code, statement_->error().text);
  return false;
}

std::string Query::column_text(int column) const {
  return statement_ ? std::string(statement_->column_text(column)) : std::string();
}

long long Query::column_int(int column) const {
  return statement_ ? statement_->column_int(column) : 0;
}

void Query::fail(std::string_view engine_code, std::string_view engine_text) {
  ok_ = false;
  // insert() tells whether the text was new: the first of twenty failures in a row is reported,
  // the other nineteen only set the last error.
  if (failing_statements().insert(sql_).second) {
    report(table_, sql_, engine_code, engine_text);
  } else {
    data::set_last_error(database_error(table_, sql_, engine_code, engine_text));
  }
}

void report(std::string_view table, std::string_view sql, std::string_view engine_code,
            std::string_view engine_text) {
  const data::FileError error = database_error(table, sql, engine_code, engine_text);
  // Without a file manager for the table there is no handler to tell, so the error is only
  // recorded.
  if (data::FileManager* file = kd70::FindFileManager(table)) {
    file->Report(error, data::Level::kFatal);
  } else {
    data::set_last_error(error);
  }
}

std::string folded(std::string_view name) {
  return rt::upper(rt::clip(name));
}

}  // namespace vlx::security_store
