#pragma once

#include <string>
#include <string_view>

#include "platform/appkit/update_form.h"
#include "platform/data/table.h"

namespace appkit {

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

  // The window a table's form shows; the caption defaults to the table's name.
  static rt::WindowDescription Describe(const data::Table& table, std::string_view caption = {});
  // The picture that shows a field's values ("@s30", "@n10", "@d06", "@t4").
  static std::string PictureOf(const data::Field& field);
  // The use-name of a field's entry: "?" and its label ("?RSO:HORA"); for a
  // date-time pair, `time_part` names the entry of its time.
  static std::string UseNameOf(const data::Field& field, bool time_part = false);

  // Binds every entry to its field in this thread's buffer.
  Level Init() override;
};

}  // namespace appkit
