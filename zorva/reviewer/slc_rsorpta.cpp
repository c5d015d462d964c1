#include "zorva/reviewer/slc_rsorpta.h"

#include "zorva/module/exports.h"
#include "zorva/module/suite_services.h"
#include "zorva/reviewer/reviewer_window.h"
#include "zorva/windows/slc_rsorpta_window.h"

namespace zorva {
namespace {

const ExportRegistration kSlcRsoRptaExport{"ZORVA:SLCRSORPTA", &SlcRSOrpta};

}  // namespace

// The reviewer is the signed-in user's staff code.
void SlcRSOrpta() {
  RunWindow<ReviewerWindow>(ReviewerKind{kSlcRsoRptaProcedure, slc_rsorpta::Layout(),
                                         kd70::VLX.IDFUSR.str(), ReviewerRequests::kAll, false});
}

}  // namespace zorva
