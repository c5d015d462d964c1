/*
 * Registers the files to install, the user variables and the user-defined processes, each in a
 * browse with an update form. The three procedures follow one pattern: build the listing, turn on
 * the record form, give it a caption, and run it on the table's relation manager.
 */
#include "suite/siblings/hurna/hurna.h"

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace hurna {

SIBLINGS_MODULE_LIFE("HURNA")

void BRWARH() {
  appkit::TableBrowseOptions files =
      siblings::Listing("Instalación de Archivos", {{"ARH:IDAPLICATIVO", "Aplicativo"},
                                                    {"ARH:ARCHIVO", "Archivo"},
                                                    {"ARH:VERSION", "Versión"},
                                                    {"ARH:DESTINO", "Destino"},
                                                    {"ARH:FECHA", "Fecha"}});
  files.updates = appkit::TableUpdates::kRecordForm;
  // Set by hand because the caption RunTableBrowse would derive is "Actualización de Instalación
  // de Archivos".
  files.form.caption = "Actualización de Archivos a Instalar";
  siblings::RunTableBrowse(Life(), "Hurna:BrwARH", kd70::Relate().ARH, std::move(files));
}

void BRWVSV() {
  // The caption also yields the help page's id, "~Variables_Generales_de_Usuario", so rewording it
  // changes which page is asked for.
  appkit::TableBrowseOptions variables =
      siblings::Listing("Variables Generales de Usuario", {{"VSV:NOMBRE", "Variable"},
                                                           {"VSV:VALOR", "Valor"},
                                                           {"VSV:TIPO", "Tipo"},
                                                           {"VSV:DESCRIPCION", "Descripción"}});
  variables.updates = appkit::TableUpdates::kRecordForm;
  // Names a single variable, where the derived caption would repeat the list's plural.
  variables.form.caption = "Variable de Usuario";
  siblings::RunTableBrowse(Life(), "Hurna:BrwVSV", kd70::Relate().VSV, std::move(variables));
}

void BRWBAT() {
  appkit::TableBrowseOptions processes =
      siblings::Listing("Procesos Definidos por Usuario", {{"BAT:CODBAT", "Código"},
                                                           {"BAT:DESCRIPCION", "Descripción"},
                                                           {"BAT:IDAPLICATIVO", "Aplicativo"},
                                                           {"BAT:COMANDO", "Comando"}});
  processes.updates = appkit::TableUpdates::kRecordForm;
  processes.form.caption = "Proceso Definido por Usuario";
  // Of the three forms here, this one alone demands a field.
  processes.form.required = {"BAT:DESCRIPCION"};
  // The options are moved into the call, so processes must not be used after it.
  siblings::RunTableBrowse(Life(), "Hurna:BrwBAT", kd70::Relate().BAT, std::move(processes));
}

}  // namespace hurna
