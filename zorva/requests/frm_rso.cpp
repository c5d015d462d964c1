/*
 * Runs the request form's window and registers its entry point for export by name.
 */
#include "zorva/requests/frm_rso.h"

#include "zorva/module/exports.h"
#include "zorva/requests/frm_rso_form.h"

namespace zorva {

void FrmRSO() {
  RunWindow<FrmRsoWindow>();
}

namespace {
const ExportRegistration kFrmRsoExport{"ZORVA:FRMRSO", &FrmRSO};
}  // namespace

}  // namespace zorva
