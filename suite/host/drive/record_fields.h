#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/file_manager.h"
#include "platform/data/value.h"

namespace host::drive {

// One field of the calling thread's record buffers, named by its label
// ("RSO:REVISOR", any case).
struct BufferField {
  data::FileManager* file = nullptr;
  std::size_t index = 0;
  const data::Field& field() const { return file->table().fields()[index]; }
};

// Nothing when no table of the suite has a field of that label.
std::optional<BufferField> FindBufferField(std::string_view label);

// The field's value on the calling thread as a script writes it: numbers in
// digits, dates yyyy-mm-dd, times hh:mm:ss, a date and time "yyyy-mm-dd
// hh:mm:ss", texts without trailing blanks; empty for no date.
std::string FieldText(const BufferField& field);

// A script's text as the field's value; nothing, with `why` set, when it
// cannot be one.
std::optional<data::Value> FieldValue(const data::Field& field, std::string_view text,
                                      std::string& why);

// Values to put into record buffers, gathered on the script's thread.
using BufferValues = std::vector<std::pair<BufferField, data::Value>>;

// The buffers as a caller leaves them for a procedure: for each table named,
// when the fields name its whole primary key, its row with that key read from
// the database first, then every field given set over it. The calling thread's
// buffers are left as they were. Empty, with `values` filled, when all is
// well; otherwise why not.
std::string GatherBuffers(const std::vector<std::pair<std::string, std::string>>& fields,
                          BufferValues& values);

// Sets the gathered values into the calling thread's buffers.
void ApplyBuffers(const BufferValues& values);

}  // namespace host::drive
