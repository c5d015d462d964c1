/*
 * Lists the clients and registers them through an update form that requires the company name.
 */
#include "suite/siblings/tavi0/tavi0.h"

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace tavi0 {

SIBLINGS_MODULE_LIFE("TAVI0")

void BRWPRO() {
  appkit::TableBrowseOptions clients =
      siblings::Listing("Clientes", {{"PRO:IDTERCERO", "Código"},
                                     {"PRO:RAZONSOCIAL", "Razón Social"},
                                     {"PRO:NIT", "NIT"},
                                     {"PRO:TELEFONO", "Teléfono"},
                                     {"PRO:CIUDAD", "Ciudad"},
                                     {"PRO:EMAIL", "Correo"}});
  // The address is not a list column, so Listing gives it no title; setting one here names the
  // field without widening the list.
  clients.titles.Set("PRO:DIRECCION", "Dirección");
  clients.updates = appkit::TableUpdates::kRecordForm;
  clients.form.required = {"PRO:RAZONSOCIAL"};
  siblings::RunTableBrowse(Life(), "Tavi0:BrwPro", kd70::Relate().PRO, std::move(clients));
}

}  // namespace tavi0
