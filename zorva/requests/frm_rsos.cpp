/*
 * Registers the response form under its export name and runs its window when called.
 */
#include "zorva/requests/frm_rsos.h"

#include "zorva/module/exports.h"
#include "zorva/requests/frm_rsos_form.h"

namespace zorva {
namespace {

const ExportRegistration kFrmRsosExport{"ZORVA:FRMRSOS", &FrmRSOS};

}  // namespace

void FrmRSOS() {
  RunWindow<FrmRSOSWindow>();
}

}  // namespace zorva
