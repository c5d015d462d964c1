#include "zorva/reviewer/brw_rsorpta.h"

#include "zorva/module/exports.h"
#include "zorva/module/suite_services.h"
#include "zorva/reviewer/reviewer_window.h"
#include "zorva/windows/brw_rsorpta_window.h"

namespace zorva {
namespace {

const ExportRegistration kBrwRsoRptaExport{"ZORVA:BRWRSORPTA", &BrwRSOrpta};

}  // namespace

// The reviewer is whichever the thread's request buffer names at each fill.
void BrwRSOrpta() {
  RunWindow<ReviewerWindow>(ReviewerKind{kBrwRsoRptaProcedure, brw_rsorpta::Layout(),
                                         [] { return kd70::RSO.REVISOR.str(); },
                                         ReviewerRequests::kOpen, true});
}

}  // namespace zorva
