#include "suite/siblings/fando/fando.h"

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace fando {
namespace {

using namespace siblings;

ModuleLife& Life() {
  static ModuleLife life{"FANDO"};
  return life;
}

TableBrowse Applications(BrowseKind kind) {
  TableBrowse b;
  b.procedure = kind == BrowseKind::kRegister ? "Fando:BrwAPL" : "Fando:SlcAPL";
  b.caption = "Aplicaciones";
  b.file = &kd70::Access().APL;
  b.relation = &kd70::Relate().APL;
  b.orders = {KeyOrder("Por Aplicativo", "APL:APLLLAVE"), KeyOrder("Por Nombre", "APL:APLLLAVE2")};
  b.columns = {Column("APL:IDAPLICATIVO", "Aplicativo", 50), Column("APL:NOMBRE", "Nombre", 100),
               Column("APL:VERSION", "Versión", 40), Column("APL:AYUDA", "Ayuda", 120)};
  b.kind = kind;
  b.form_caption = "Actualización de Aplicaciones";
  b.form = {Entry("APL:IDAPLICATIVO", "Aplicativo:", "@s20", true),
            Entry("APL:NOMBRE", "Nombre:", "@s60", true), Entry("APL:VERSION", "Versión:", "@s20"),
            Entry("APL:AYUDA", "Documento de Ayuda:", "@s255")};
  b.width = 340;
  return b;
}

TableBrowse Modifications(BrowseKind kind) {
  TableBrowse b;
  b.procedure = kind == BrowseKind::kRegister ? "Fando:BrwMDF" : "Fando:SlcMDF";
  b.caption = "Modificaciones";
  b.file = &kd70::Access().MDF;
  b.relation = &kd70::Relate().MDF;
  b.orders = {KeyOrder("Por Código", "MDF:MDFLLAVE"),
              KeyOrder("Por Aplicativo y Fecha", "MDF:MDFLLAVE2")};
  b.columns = {Column("MDF:CODMDF", "Código", 50),
               Column("MDF:IDAPLICATIVO", "Aplicativo", 45),
               Column("MDF:FECHA", "Fecha", 45, "@d06"),
               Column("MDF:ESTADO", "Estado", 25),
               Column("MDF:IDFUNCIONARIO", "Funcionario", 50),
               Column("MDF:DESCRIPCION", "Descripción", 140)};
  b.kind = kind;
  b.form_caption = "Actualización de Modificaciones";
  b.form = {Entry("MDF:CODMDF", "Código:", "@s20", true),
            Entry("MDF:IDAPLICATIVO", "Aplicativo:", "@s20", true),
            Entry("MDF:DESCRIPCION", "Descripción:", "@s255"),
            Entry("MDF:FECHA", "Fecha:", "@d06"),
            Entry("MDF:IDFUNCIONARIO", "Funcionario:", "@s20"),
            Entry("MDF:ESTADO", "Estado (P/T):", "@s1")};
  b.width = 380;
  return b;
}

TableBrowse Updates(BrowseKind kind) {
  TableBrowse b;
  b.procedure = kind == BrowseKind::kRegister ? "Fando:BrwMTZ" : "Fando:SlcMTZ";
  b.caption = "Actualizaciones";
  b.file = &kd70::Access().MTZ;
  b.relation = &kd70::Relate().MTZ;
  b.orders = {KeyOrder("Por Código", "MTZ:MTZLLAVE"),
              KeyOrder("Por Aplicativo y Fecha", "MTZ:MTZLLAVE2")};
  b.columns = {Column("MTZ:CODMTZ", "Código", 50), Column("MTZ:IDAPLICATIVO", "Aplicativo", 45),
               Column("MTZ:VERSION", "Versión", 40), Column("MTZ:FECHA", "Fecha", 45, "@d06"),
               Column("MTZ:DESCRIPCION", "Descripción", 160)};
  b.kind = kind;
  b.form_caption = "Actualización de Actualizaciones";
  b.form = {Entry("MTZ:CODMTZ", "Código:", "@s20", true),
            Entry("MTZ:IDAPLICATIVO", "Aplicativo:", "@s20", true),
            Entry("MTZ:VERSION", "Versión:", "@s20"), Entry("MTZ:FECHA", "Fecha:", "@d06"),
            Entry("MTZ:DESCRIPCION", "Descripción:", "@s255")};
  b.width = 360;
  return b;
}

}  // namespace

void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings) {
  Life().Init(errors, settings);
}
void KILL() {
  Life().Kill();
}

void BRWAPL() {
  RunTableBrowse(Applications(BrowseKind::kRegister), Life());
}
void BRWMDF() {
  RunTableBrowse(Modifications(BrowseKind::kRegister), Life());
}
void BRWMTZ() {
  RunTableBrowse(Updates(BrowseKind::kRegister), Life());
}
void SLCAPL() {
  RunTableBrowse(Applications(BrowseKind::kLookup), Life());
}
void SLCMDF() {
  RunTableBrowse(Modifications(BrowseKind::kLookup), Life());
}
void SLCMTZ() {
  RunTableBrowse(Updates(BrowseKind::kLookup), Life());
}

}  // namespace fando
