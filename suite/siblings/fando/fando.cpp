/*
 * Lists applications, their modifications and their updates, each table in a BRW window that
 * registers rows and an SLC window that does not. One helper per table builds the listing and runs
 * it, and the exported procedures just choose the procedure name and the kind of updates. A change
 * in a helper therefore reaches both windows of its table.
 */
#include "suite/siblings/fando/fando.h"

#include <string_view>

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace fando {

SIBLINGS_MODULE_LIFE("FANDO")

namespace {

using appkit::TableUpdates;

void Applications(std::string_view procedure, TableUpdates updates) {
  appkit::TableBrowseOptions b =
      siblings::Listing("Aplicaciones", {{"APL:IDAPLICATIVO", "Aplicativo"},
                                         {"APL:NOMBRE", "Nombre"},
                                         {"APL:VERSION", "Versión"},
                                         {"APL:AYUDA", "Ayuda"}});
  b.updates = updates;
  // Form options are set for both callers, though the SLC one passes kNone.
  b.form.required = {"APL:NOMBRE"};
  // The list keeps the short header "Ayuda"; the form gets this longer title.
  b.form.titles = {{"APL:AYUDA", "Documento de Ayuda"}};
  // No form caption is set, so a registering window titles its form "Actualización de
  // Aplicaciones".
  siblings::RunTableBrowse(Life(), procedure, kd70::Relate().APL, std::move(b));
}

void Modifications(std::string_view procedure, TableUpdates updates) {
  // Listing narrows the columns whose names start with COD or ID: here CODMDF, IDAPLICATIVO and
  // IDFUNCIONARIO get 12 characters.
  appkit::TableBrowseOptions b =
      siblings::Listing("Modificaciones", {{"MDF:CODMDF", "Código"},
                                           {"MDF:IDAPLICATIVO", "Aplicativo"},
                                           {"MDF:FECHA", "Fecha"},
                                           {"MDF:ESTADO", "Estado"},
                                           {"MDF:IDFUNCIONARIO", "Funcionario"},
                                           {"MDF:DESCRIPCION", "Descripción"}});
  b.updates = updates;
  b.form.required = {"MDF:IDAPLICATIVO"};
  b.form.titles = {{"MDF:ESTADO", "Estado (P/T)"}};
  siblings::RunTableBrowse(Life(), procedure, kd70::Relate().MDF, std::move(b));
}

void Updates(std::string_view procedure, TableUpdates updates) {
  appkit::TableBrowseOptions b =
      siblings::Listing("Actualizaciones", {{"MTZ:CODMTZ", "Código"},
                                            {"MTZ:IDAPLICATIVO", "Aplicativo"},
                                            {"MTZ:VERSION", "Versión"},
                                            {"MTZ:FECHA", "Fecha"},
                                            {"MTZ:DESCRIPCION", "Descripción"}});
  b.updates = updates;
  // A modification and an update each have to name their application.
  b.form.required = {"MTZ:IDAPLICATIVO"};
  siblings::RunTableBrowse(Life(), procedure, kd70::Relate().MTZ, std::move(b));
}

}  // namespace

void BRWAPL() {
  Applications("Fando:BrwAPL", TableUpdates::kRecordForm);
}
void BRWMDF() {
  Modifications("Fando:BrwMDF", TableUpdates::kRecordForm);
}
void BRWMTZ() {
  Updates("Fando:BrwMTZ", TableUpdates::kRecordForm);
}
void SLCAPL() {
  Applications("Fando:SlcAPL", TableUpdates::kNone);
}
void SLCMDF() {
  Modifications("Fando:SlcMDF", TableUpdates::kNone);
}
void SLCMTZ() {
  Updates("Fando:SlcMTZ", TableUpdates::kNone);
}

}  // namespace fando
