/*
 * Shows the employees in a lookup list that sets no update form, passing the listing straight to
 * RunTableBrowse.
 */
#include "suite/siblings/pexor/pexor.h"

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace pex {

SIBLINGS_MODULE_LIFE("PEXOR")

void SLCEMP() {
  siblings::RunTableBrowse(Life(), "Pex:SlcEMP", kd70::Relate().EMP,
                           siblings::Listing("Empleados", {{"EMP:IDEMPLEADO", "Código"},
                                                           {"EMP:APELLIDO", "Apellidos"},
                                                           {"EMP:NOMBRE", "Nombres"},
                                                           {"EMP:CARGO", "Cargo"},
                                                           {"EMP:EMAIL", "Correo"}}));
}

}  // namespace pex
