/*
 * Lists the staff members and registers them through an update form titled "Actualización de
 * Funcionarios".
 */
#include "suite/siblings/tavi1/tavi1.h"

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace tavi1 {

SIBLINGS_MODULE_LIFE("TAVI1")

void BRWFUN() {
  appkit::TableBrowseOptions staff =
      siblings::Listing("Funcionarios", {{"FUN:IDFUNCIONARIO", "Código"},
                                         {"FUN:APELLIDOS", "Apellidos"},
                                         {"FUN:NOMBRES", "Nombres"},
                                         {"FUN:IDDEPENDENCIA", "Dependencia"},
                                         {"FUN:EMAIL", "Correo"}});
  staff.updates = appkit::TableUpdates::kRecordForm;
  // Only the surnames are required; a record can be saved without first names as far as this list
  // of required fields goes.
  staff.form.required = {"FUN:APELLIDOS"};
  siblings::RunTableBrowse(Life(), "Tavi1:BrwFUN", kd70::Relate().FUN, std::move(staff));
}

}  // namespace tavi1
