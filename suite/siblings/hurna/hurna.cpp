#include "suite/siblings/hurna/hurna.h"

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace hurna {
namespace {

using namespace siblings;

ModuleLife& Life() {
  static ModuleLife life{"HURNA"};
  return life;
}

TableBrowse InstalledFiles() {
  TableBrowse b;
  b.procedure = "Hurna:BrwARH";
  b.caption = "Instalación de Archivos";
  b.file = &kd70::Access().ARH;
  b.relation = &kd70::Relate().ARH;
  b.orders = {KeyOrder("Por Aplicativo y Archivo", "ARH:ARHLLAVE")};
  b.columns = {Column("ARH:IDAPLICATIVO", "Aplicativo", 45), Column("ARH:ARCHIVO", "Archivo", 100),
               Column("ARH:VERSION", "Versión", 40), Column("ARH:DESTINO", "Destino", 100),
               Column("ARH:FECHA", "Fecha", 45, "@d06")};
  b.kind = BrowseKind::kRegister;
  b.form_caption = "Actualización de Archivos a Instalar";
  b.form = {Entry("ARH:IDAPLICATIVO", "Aplicativo:", "@s20", true),
            Entry("ARH:ARCHIVO", "Archivo:", "@s255", true),
            Entry("ARH:VERSION", "Versión:", "@s20"), Entry("ARH:DESTINO", "Destino:", "@s255"),
            Entry("ARH:FECHA", "Fecha:", "@d06")};
  b.width = 360;
  return b;
}

TableBrowse UserVariables() {
  TableBrowse b;
  b.procedure = "Hurna:BrwVSV";
  b.caption = "Variables Generales de Usuario";
  b.file = &kd70::Access().VSV;
  b.relation = &kd70::Relate().VSV;
  b.orders = {KeyOrder("Por Nombre", "VSV:VSVLLAVE")};
  b.columns = {Column("VSV:NOMBRE", "Variable", 90), Column("VSV:VALOR", "Valor", 100),
               Column("VSV:TIPO", "Tipo", 45), Column("VSV:DESCRIPCION", "Descripción", 120)};
  b.kind = BrowseKind::kRegister;
  b.form_caption = "Variable de Usuario";
  b.form = {Entry("VSV:NOMBRE", "Variable:", "@s60", true),
            Entry("VSV:DESCRIPCION", "Descripción:", "@s100"), Entry("VSV:TIPO", "Tipo:", "@s20"),
            Entry("VSV:VALOR", "Valor:", "@s255")};
  b.width = 380;
  return b;
}

TableBrowse UserProcesses() {
  TableBrowse b;
  b.procedure = "Hurna:BrwBAT";
  b.caption = "Procesos Definidos por Usuario";
  b.file = &kd70::Access().BAT;
  b.relation = &kd70::Relate().BAT;
  b.orders = {KeyOrder("Por Código", "BAT:BATLLAVE")};
  b.columns = {Column("BAT:CODBAT", "Código", 50), Column("BAT:DESCRIPCION", "Descripción", 110),
               Column("BAT:IDAPLICATIVO", "Aplicativo", 45), Column("BAT:COMANDO", "Comando", 120)};
  b.kind = BrowseKind::kRegister;
  b.form_caption = "Proceso Definido por Usuario";
  b.form = {Entry("BAT:CODBAT", "Código:", "@s20", true),
            Entry("BAT:DESCRIPCION", "Descripción:", "@s100", true),
            Entry("BAT:COMANDO", "Comando:", "@s255"),
            Entry("BAT:IDAPLICATIVO", "Aplicativo:", "@s20")};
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

void BRWARH() {
  RunTableBrowse(InstalledFiles(), Life());
}
void BRWVSV() {
  RunTableBrowse(UserVariables(), Life());
}
void BRWBAT() {
  RunTableBrowse(UserProcesses(), Life());
}

}  // namespace hurna
