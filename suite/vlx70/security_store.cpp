#include "suite/vlx70/security_store.h"

#include "platform/data/errors.h"
#include "platform/runtime/text.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"

namespace vlx::security_store {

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

bool Query::next() {
  if (!statement_ || !ok_) {
    return false;
  }
  switch (statement_->step()) {
    case sqldb::StepResult::kRow:
      return true;
    case sqldb::StepResult::kDone:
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
  report(table_, sql_, engine_code, engine_text);
}

void report(std::string_view table, std::string_view sql, std::string_view engine_code,
            std::string_view engine_text) {
  data::FileError error;
  error.file = table;
  error.code = data::ErrorCode::kDatabase;
  error.message = std::string(data::message_of(error.code));
  error.engine_code = engine_code;
  error.engine_text = engine_text;
  error.sql = sql;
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
