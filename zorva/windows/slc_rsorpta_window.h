#pragma once

#include "platform/runtime/window_description.h"
#include "zorva/windows/brw_rsorpta_window.h"

// The reviewer query's description ("Consultar Requerimientos por Revisor"):
// the reviewer browse's controls without its update buttons, under the same
// use-names, in the window's order.
namespace zorva::slc_rsorpta {

using brw_rsorpta::kButton11;
using brw_rsorpta::kButton9;
using brw_rsorpta::kClientName;
using brw_rsorpta::kClose;
using brw_rsorpta::kConclusion;
using brw_rsorpta::kContactName;
using brw_rsorpta::kCurrentTab;
using brw_rsorpta::kGroup3;
using brw_rsorpta::kHelp;
using brw_rsorpta::kLocator;
using brw_rsorpta::kLocatorPrompt;
using brw_rsorpta::kRequestList;
using brw_rsorpta::kRequestsTab;
using brw_rsorpta::kResponseDocument;
using brw_rsorpta::kResponseList;
using brw_rsorpta::kReviewerName;
using brw_rsorpta::kSolverName;

// The window as designed; the frame adds its toolbar above it.
rt::WindowDescription Layout();

}  // namespace zorva::slc_rsorpta
