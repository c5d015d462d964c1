/*
 * Builds the update form of a table browse and ties its controls to the table's record buffer. The
 * constructor binds the fields, then RunRecordForm runs the form and hands back its response.
 */
#include "suite/siblings/common/record_form.h"

#include "platform/appkit/browse_field.h"
#include "platform/appkit/error_class.h"
#include "suite/siblings/common/browse_layout.h"
#include "suite/siblings/common/global_requests.h"
#include "suite/siblings/common/module_life.h"

namespace siblings {

rt::Binding FieldBinding(const data::FileManager& file, std::size_t field, std::string label) {
  const data::Field& described = file.table().fields()[field];
  // Both lambdas keep references to the file and its field description, so these must outlive the
  // window holding the binding.
  return {[&file, &described, label] {
            return appkit::ScreenValue(described, label, described.get(file.buffer()));
          },
          [&file, &described](const rt::FieldValue& value) {
            // A value that does not convert gives false and leaves the buffer untouched.
            const auto converted = appkit::FieldValueOf(described, value);
            return converted && described.set(file.buffer(), *converted);
          }};
}

RecordForm::RecordForm(const TableBrowse& browse, const ModuleLife& module)
    : UpdateForm(FormLayout(browse), *browse.file, GlobalRequests()) {
  SetErrors(&module.Errors());
  SetRelation(browse.relation);
  SetOkControl(control(browse_controls::kOk));
  SetCancelControl(control(browse_controls::kCancel));
  for (const FormField& field : browse.form) {
    // A label this table does not have gets no binding.
    if (const auto index = browse.file->table().find_field(field.label)) {
      window().bind(control("?" + field.label), FieldBinding(*browse.file, *index, field.label));
    }
  }
}

int RunRecordForm(const TableBrowse& browse, const ModuleLife& module) {
  RecordForm form(browse, module);
  return form.Execute();
}

}  // namespace siblings
