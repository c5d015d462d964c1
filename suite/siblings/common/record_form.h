#pragma once

#include <cstddef>
#include <string>

#include "platform/appkit/update_form.h"
#include "platform/data/file_manager.h"
#include "platform/runtime/binding.h"
#include "suite/siblings/common/table_browse.h"

namespace siblings {

// A control's link to a field of a table's record buffer on the calling
// thread, converting between the screen's values and the field's.
rt::Binding FieldBinding(const data::FileManager& file, std::size_t field, std::string label);

// The update form of a table browse: its form fields bound to the table's
// buffer, saved through the table's file or relation manager.
class RecordForm : public appkit::UpdateForm {
 public:
  RecordForm(const TableBrowse& browse, const ModuleLife& module);
};

// Opens the update form with the request in GlobalRequest; returns its response.
int RunRecordForm(const TableBrowse& browse, const ModuleLife& module);

}  // namespace siblings
