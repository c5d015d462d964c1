/*
 * Lists the proposals with the client's name beside each code, and registers them through an
 * update form that requires the client.
 */
#include "suite/siblings/crola/crola.h"

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace crola {

SIBLINGS_MODULE_LIFE("CROLA")

void BRWPPT() {
  appkit::TableBrowseOptions proposals =
      siblings::Listing("Propuestas", {{"PPT:CODPPT", "Código"},
                                       {"PPT:IDTERCERO", "Cliente"},
                                       {"PRO:RAZONSOCIAL", "Razón Social"},
                                       {"PPT:FECHA", "Fecha"},
                                       {"PPT:VALOR", "Valor"},
                                       {"PPT:DESCRIPCION", "Descripción"}});
  // Matches PRO's key to the row's own PPT:IDTERCERO; the PRO:RAZONSOCIAL column belongs to PRO
  // and depends on this join.
  proposals.joins = {{&kd70::Access().PRO, "PRO:PROLLAVE", {{"PRO:IDTERCERO", "PPT:IDTERCERO"}}}};
  proposals.updates = appkit::TableUpdates::kRecordForm;
  proposals.form.required = {"PPT:IDTERCERO"};
  siblings::RunTableBrowse(Life(), "Crola:BrwPPT", kd70::Relate().PPT, std::move(proposals));
}

}  // namespace crola
