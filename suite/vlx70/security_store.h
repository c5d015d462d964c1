#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/error.h"
#include "platform/sql/statement.h"

namespace vlx::security_store {

// Runs one statement of the security tables on this thread's connection with
// its values bound, never spliced. A failure is told to the error handler of
// the table's file manager and reads as "no row", so a check that cannot be made
// denies.
class Query {
 public:
  Query(std::string_view table, std::string_view sql);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& text(std::string_view value);
  Query& integer(long long value);
  // The next row; false after the last or on failure.
  bool next();
  std::string column_text(int column) const;
  long long column_int(int column) const;
  // True when the statement ran to its end without failing.
  bool ok() const { return ok_; }

 private:
  void fail(std::string_view engine_code, std::string_view engine_text);

  std::string table_;
  std::string sql_;
  std::unique_ptr<sqldb::Statement> statement_;
  int next_parameter_ = 1;
  bool ok_ = true;
};

// Tells the error handler of `table`'s file manager that `sql` failed.
void report(std::string_view table, std::string_view sql, std::string_view engine_code,
            std::string_view engine_text);

// A name as the security tables compare it: without trailing blanks, upper case.
std::string folded(std::string_view name);

}  // namespace vlx::security_store
