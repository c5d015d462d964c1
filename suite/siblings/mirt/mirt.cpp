/*
 * Shows the support types, the requests and the clients' contacts. Support types come in a
 * registering and a lookup window built by one helper, while requests and contacts are lists that
 * ask for no update form. Those two share ClientOf, which joins the client's record to each row so
 * that its name can stand beside its code.
 */
#include "suite/siblings/mirt/mirt.h"

#include <string_view>

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace mirt {

SIBLINGS_MODULE_LIFE("MIRT")

namespace {

// The client of a row whose field `client_label` holds its code.
appkit::JoinedTable ClientOf(const char* client_label) {
  // The row's field is matched to PRO:IDTERCERO through the key PRO:PROLLAVE; the label passed in
  // must belong to the table being listed.
  return {&kd70::Access().PRO, "PRO:PROLLAVE", {{"PRO:IDTERCERO", client_label}}};
}

void SupportTypes(std::string_view procedure, appkit::TableUpdates updates) {
  appkit::TableBrowseOptions types =
      siblings::Listing("Tipos de Soporte", {{"TSP:COD_SOPORTE", "Código"},
                                             {"TSP:DESCRIPCION", "Descripción"},
                                             {"TSP:SUFIJO", "Sufijo"}});
  // The caller's choice is the one difference between BRWTSP and SLCTSP besides the procedure
  // name.
  types.updates = updates;
  types.form.required = {"TSP:DESCRIPCION"};
  types.form.titles = {{"TSP:SUFIJO", "Sufijo del Documento"}};
  siblings::RunTableBrowse(Life(), procedure, kd70::Relate().TSP, std::move(types));
}

}  // namespace

void BRWTSP() {
  SupportTypes("Mirt:BrwTSP", appkit::TableUpdates::kRecordForm);
}
void SLCTSP() {
  SupportTypes("Mirt:SlcTSP", appkit::TableUpdates::kNone);
}

void SLCRSO() {
  appkit::TableBrowseOptions requests =
      siblings::Listing("Requerimientos General", {{"RSO:CODACCIDENTE", "Requerimiento"},
                                                   {"RSO:FECHACCIDENTE", "Fecha"},
                                                   {"RSO:IDTERCERO", "Cliente"},
                                                   {"PRO:RAZONSOCIAL", "Razón Social"},
                                                   {"RSO:COD_SOPORTE", "Tipo Soporte"},
                                                   {"RSO:REVISOR", "Revisor"},
                                                   {"RSO:ESTADO", "Estado"},
                                                   {"RSO:DESCRIPCION", "Descripción"}});
  // The contact is not a column, so Listing gives it no title; it is added here for the other
  // places that name fields by these titles.
  requests.titles.Set("RSO:IDCONTACTO", "Contacto");
  // Without the join the PRO:RAZONSOCIAL column would have no client record to read.
  requests.joins = {ClientOf("RSO:IDTERCERO")};
  requests.height = 240;
  siblings::RunTableBrowse(Life(), "MiRT:SlcRSO", kd70::Relate().RSO, std::move(requests));
}

void SLCPROT() {
  appkit::TableBrowseOptions contacts =
      siblings::Listing("Contactos de Clientes", {{"PROT:IDTERCERO", "Cliente"},
                                                  {"PRO:RAZONSOCIAL", "Razón Social"},
                                                  {"PROT:IDCONTACTO", "Contacto"},
                                                  {"PROT:NOMBRE", "Nombre"},
                                                  {"PROT:EMAIL", "Correo"},
                                                  {"PROT:TELEFONO", "Teléfono"}});
  contacts.joins = {ClientOf("PROT:IDTERCERO")};
  // The start row comes from the PROT buffer, so the caller must fill the client and contact there
  // before the call.
  contacts.start = appkit::StartRow::kAtBuffer;
  siblings::RunTableBrowse(Life(), "Mirt:SlcPROT", kd70::Relate().PROT, std::move(contacts));
}

}  // namespace mirt
