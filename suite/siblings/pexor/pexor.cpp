#include "suite/siblings/pexor/pexor.h"

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace pex {
namespace {

using namespace siblings;

ModuleLife& Life() {
  static ModuleLife life{"PEXOR"};
  return life;
}

TableBrowse Employees() {
  TableBrowse b;
  b.procedure = "Pex:SlcEMP";
  b.caption = "Empleados";
  b.file = &kd70::Access().EMP;
  b.relation = &kd70::Relate().EMP;
  b.orders = {KeyOrder("Por Código", "EMP:EMPLLAVE"), KeyOrder("Por Apellido", "EMP:EMPLLAVE2")};
  b.columns = {Column("EMP:IDEMPLEADO", "Código", 50), Column("EMP:APELLIDO", "Apellidos", 80),
               Column("EMP:NOMBRE", "Nombres", 80), Column("EMP:CARGO", "Cargo", 60),
               Column("EMP:EMAIL", "Correo", 80)};
  b.kind = BrowseKind::kLookup;
  b.width = 370;
  return b;
}

}  // namespace

void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings) {
  Life().Init(errors, settings);
}
void KILL() {
  Life().Kill();
}

void SLCEMP() {
  RunTableBrowse(Employees(), Life());
}

}  // namespace pex
