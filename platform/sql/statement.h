#pragma once

#include <cstdint>
#include <string_view>

#include "platform/sql/error.h"

namespace sqldb {

enum class StepResult { kRow, kDone, kError };

// One prepared statement. Parameters are written `?` in the SQL text and bound
// by position from 1; columns are read by position from 0. A statement belongs
// to the connection that prepared it and must not outlive it or cross threads.
class Statement {
 public:
  virtual ~Statement() = default;

  virtual void bind_null(int index) = 0;
  virtual void bind_int(int index, int64_t value) = 0;
  virtual void bind_double(int index, double value) = 0;
  // Texts are UTF-8; a text holding NUL is refused at step() on every engine.
  virtual void bind_text(int index, std::string_view value) = 0;
  // The same for a text that stays where it is, unchanged, until the
  // statement is bound again, cleared or destroyed: an engine that can reads
  // it there instead of taking a copy.
  virtual void bind_lasting_text(int index, std::string_view value) { bind_text(index, value); }
  virtual void clear_bindings() = 0;

  // The first call runs the statement; each call then moves to the next row.
  virtual StepResult step() = 0;
  // Ready to run again, keeping the bindings.
  virtual void reset() = 0;

  // Columns of the current row (valid after step() returned kRow).
  virtual int column_count() const = 0;
  // As the engine reports it: PostgreSQL folds unquoted names to lower case.
  virtual std::string_view column_name(int column) const = 0;
  virtual bool is_null(int column) const = 0;
  // A NULL reads 0.
  virtual int64_t column_int(int column) const = 0;
  virtual double column_double(int column) const = 0;
  // Valid until the next step() or reset().
  virtual std::string_view column_text(int column) const = 0;

  // Rows inserted, updated or deleted by the last run.
  virtual int64_t changes() const = 0;
  virtual const Error& error() const = 0;
  virtual std::string_view sql() const = 0;
};

}  // namespace sqldb
