#include "suite/siblings/tavi1/tavi1.h"

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace tavi1 {
namespace {

using namespace siblings;

ModuleLife& Life() {
  static ModuleLife life{"TAVI1"};
  return life;
}

TableBrowse StaffMembers() {
  TableBrowse b;
  b.procedure = "Tavi1:BrwFUN";
  b.caption = "Funcionarios";
  b.file = &kd70::Access().FUN;
  b.relation = &kd70::Relate().FUN;
  b.orders = {KeyOrder("Por Código", "FUN:FUNLLAVE"), KeyOrder("Por Apellidos", "FUN:FUNLLAVE2")};
  b.columns = {Column("FUN:IDFUNCIONARIO", "Código", 50), Column("FUN:APELLIDOS", "Apellidos", 80),
               Column("FUN:NOMBRES", "Nombres", 80), Column("FUN:IDDEPENDENCIA", "Dependencia", 60),
               Column("FUN:EMAIL", "Correo", 80)};
  b.kind = BrowseKind::kRegister;
  b.form_caption = "Actualización de Funcionarios";
  b.form = {Entry("FUN:IDFUNCIONARIO", "Código:", "@s20", true),
            Entry("FUN:APELLIDOS", "Apellidos:", "@s160", true),
            Entry("FUN:NOMBRES", "Nombres:", "@s160"),
            Entry("FUN:IDDEPENDENCIA", "Dependencia:", "@s20"),
            Entry("FUN:EMAIL", "Correo:", "@s100")};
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

void BRWFUN() {
  RunTableBrowse(StaffMembers(), Life());
}

}  // namespace tavi1
