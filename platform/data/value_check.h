#pragma once

#include <string>

#include "platform/data/errors.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/data/value.h"

namespace data {

// Why a value may not be stored in a field, the same on every engine: a text
// longer than the field's characters or not UTF-8; a number of another kind or
// outside the field's range; a date outside 01/01/1801 to 31/12/9999; a time
// that is no time of day. The message says so in the users' language, names
// the field and what it takes.
struct ValueFault {
  ErrorCode code = ErrorCode::kNone;
  std::string field;  // the field's label
  std::string message;

  explicit operator bool() const { return code != ErrorCode::kNone; }
};

// No fault when the field can hold the value as it is.
ValueFault check_value(const Field& field, const Value& value);
// The first field of the record whose value its field cannot hold.
ValueFault check_record(const Table& table, const void* record);

}  // namespace data
