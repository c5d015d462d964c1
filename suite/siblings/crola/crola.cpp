#include "suite/siblings/crola/crola.h"

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace crola {
namespace {

using namespace siblings;

ModuleLife& Life() {
  static ModuleLife life{"CROLA"};
  return life;
}

TableBrowse Proposals() {
  TableBrowse b;
  b.procedure = "Crola:BrwPPT";
  b.caption = "Propuestas";
  b.file = &kd70::Access().PPT;
  b.relation = &kd70::Relate().PPT;
  b.orders = {KeyOrder("Por Código", "PPT:PPTLLAVE"),
              KeyOrder("Por Cliente y Fecha", "PPT:PPTLLAVE2")};
  b.columns = {Column("PPT:CODPPT", "Código", 50),
               Column("PPT:IDTERCERO", "Cliente", 50),
               Column("PRO:RAZONSOCIAL", "Razón Social", 90),
               Column("PPT:FECHA", "Fecha", 45, "@d06"),
               Column("PPT:VALOR", "Valor", 50, "@n12"),
               Column("PPT:DESCRIPCION", "Descripción", 120)};
  b.joins = {{&kd70::Access().PRO, "PRO:PROLLAVE", {{"PRO:IDTERCERO", "PPT:IDTERCERO"}}}};
  b.kind = BrowseKind::kRegister;
  b.form_caption = "Actualización de Propuestas";
  b.form = {Entry("PPT:CODPPT", "Código:", "@s20", true),
            Entry("PPT:IDTERCERO", "Cliente:", "@s20", true),
            Entry("PPT:DESCRIPCION", "Descripción:", "@s255"), Entry("PPT:FECHA", "Fecha:", "@d06"),
            Entry("PPT:VALOR", "Valor:", "@n12")};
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

void BRWPPT() {
  RunTableBrowse(Proposals(), Life());
}

}  // namespace crola
