#include "suite/siblings/tavi0/tavi0.h"

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace tavi0 {
namespace {

using namespace siblings;

ModuleLife& Life() {
  static ModuleLife life{"TAVI0"};
  return life;
}

TableBrowse Clients() {
  TableBrowse b;
  b.procedure = "Tavi0:BrwPro";
  b.caption = "Clientes";
  b.file = &kd70::Access().PRO;
  b.relation = &kd70::Relate().PRO;
  b.orders = {KeyOrder("Por Código", "PRO:PROLLAVE"),
              KeyOrder("Por Razón Social", "PRO:PROLLAVE2")};
  b.columns = {
      Column("PRO:IDTERCERO", "Código", 50), Column("PRO:RAZONSOCIAL", "Razón Social", 110),
      Column("PRO:NIT", "NIT", 50),          Column("PRO:TELEFONO", "Teléfono", 50),
      Column("PRO:CIUDAD", "Ciudad", 50),    Column("PRO:EMAIL", "Correo", 80)};
  b.kind = BrowseKind::kRegister;
  b.form_caption = "Actualización de Clientes";
  b.form = {Entry("PRO:IDTERCERO", "Código:", "@s20", true),
            Entry("PRO:RAZONSOCIAL", "Razón Social:", "@s200", true),
            Entry("PRO:NIT", "NIT:", "@s20"),
            Entry("PRO:EMAIL", "Correo:", "@s100"),
            Entry("PRO:TELEFONO", "Teléfono:", "@s30"),
            Entry("PRO:DIRECCION", "Dirección:", "@s100"),
            Entry("PRO:CIUDAD", "Ciudad:", "@s60")};
  b.width = 420;
  return b;
}

}  // namespace

void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings) {
  Life().Init(errors, settings);
}
void KILL() {
  Life().Kill();
}

void BRWPRO() {
  RunTableBrowse(Clients(), Life());
}

}  // namespace tavi0
