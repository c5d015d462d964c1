#include "zorva/reviewer/brw_rsorpta.h"

#include <cstdint>
#include <utility>

#include "zorva/module/exports.h"
#include "zorva/module/suite_services.h"
#include "zorva/reviewer/reviewer_window.h"
#include "zorva/windows/brw_rsorpta_window.h"

namespace zorva {
namespace {

const ExportRegistration kBrwRsoRptaExport{"ZORVA:BRWRSORPTA", &BrwRSOrpta};
const ExportRegistration kBrwRsoRptaAtExport{"ZORVA:BRWRSORPTA", &BrwRSOrptaAt};

}  // namespace

// The reviewer is the signed-in user, by the staff code of the sign-in, as
// the window opens: what the thread's request buffer holds (blank from the
// tree, the new reviewer after "Cambiar") never turns the list to another
// reviewer's queue.
void BrwRSOrpta() {
  RunWindow<ReviewerWindow>(ReviewerKind{kBrwRsoRptaProcedure, brw_rsorpta::Layout(),
                                         kd70::VLX.IDFUSR.str(), ReviewerRequests::kOpen, true});
}

void BrwRSOrptaAt(long request) {
  ReviewerKind kind{kBrwRsoRptaProcedure, brw_rsorpta::Layout(), kd70::VLX.IDFUSR.str(),
                    ReviewerRequests::kOpen, true};
  kind.shown_request = static_cast<int32_t>(request);
  RunWindow<ReviewerWindow>(std::move(kind));
}

}  // namespace zorva
