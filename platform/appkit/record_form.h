#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/field_titles.h"
#include "platform/appkit/update_form.h"
#include "platform/data/table.h"

namespace appkit {

// What a record form shows beyond the dictionary: its caption (the table's
// name when empty), the fields' prompts, the fields that may not be left
// blank besides the primary key's, and the help id of its help page.
struct RecordFormOptions {
  std::string caption;
  FieldTitles titles;
  std::vector<std::string> required;
  std::string help_id;
};

// An update form for any table, built only from its description in the
// dictionary: a prompt and an entry per field, in the table's order, each
// through the picture its type calls for, and OK and Cancel below. The
// counter field is shown, not typed (priming draws it); the other fields of
// the primary key are required. A date-time pair gets an entry for its date
// and one for its time.
class RecordForm : public UpdateForm {
 public:
  static constexpr std::string_view kOk = "?OK";
  static constexpr std::string_view kCancel = "?Cancel";

  explicit RecordForm(data::FileManager& file, std::string_view caption = {},
                      RequestChannel& requests = ThisThreadRequests());
  RecordForm(data::FileManager& file, const RecordFormOptions& options,
             RequestChannel& requests = ThisThreadRequests());

  // The window a table's form shows.
  static rt::WindowDescription Describe(const data::Table& table, std::string_view caption = {});
  static rt::WindowDescription Describe(const data::Table& table, const RecordFormOptions& options);
  // The picture that shows a field's values ("@s30", "@n10", "@d06", "@t4").
  static std::string PictureOf(const data::Field& field);
  // True when the field (by its index) is part of the table's primary key.
  static bool InPrimaryKey(const data::Table& table, std::size_t field);
  // The use-name of a field's entry: "?" and its label ("?RSO:HORA"); for a
  // date-time pair, `time_part` names the entry of its time.
  static std::string UseNameOf(const data::Field& field, bool time_part = false);

  // Binds every entry to its field in this thread's buffer.
  Level Init() override;
};

}  // namespace appkit
