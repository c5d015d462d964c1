/*
 * Strips update actions from browse lists by the calling thread's rights and the state of the
 * buttons. Each action is mapped to its right and tested in turn, while one flag gathered over the
 * whole loop decides at the end whether the context menus go.
 */
#include "zorva/requests/brw_rso_actions.h"

#include <algorithm>
#include <cstdint>

#include "zorva/module/suite_services.h"

namespace zorva {
namespace {

constexpr std::uint8_t kGranted = 1;

std::uint8_t RightOf(appkit::BrowseAction action, const vlx::ProcedureRights& rights) {
  switch (action) {
    case appkit::BrowseAction::kInsert:
      return rights.A_ADI;
    case appkit::BrowseAction::kChange:
      return rights.A_MOD;
    case appkit::BrowseAction::kDelete:
      return rights.A_BOR;
    case appkit::BrowseAction::kSelect:
      break;
  }
  // Select has no right of its own here, so it counts as granted.
  return kGranted;
}

}  // namespace

void WithdrawUpdateActions(rt::Window& window, int rights_sum,
                           const std::vector<UpdateAction>& actions,
                           const std::vector<appkit::BrowseManager*>& lists) {
  const vlx::ProcedureRights rights = vlx::ThreadRights();
  bool menus = true;
  for (const UpdateAction& update : actions) {
    const bool lacking = RightOf(update.action, rights) != kGranted;
    const bool hidden = std::any_of(update.buttons.begin(), update.buttons.end(),
                                    [&](rt::ControlId b) { return window.state(b).hidden; });
    // With rights_sum 0 and A_BOR not 1, delete stays in the lists, yet the menus still go.
    if ((lacking && rights_sum > 0) || hidden) {
      for (appkit::BrowseManager* list : lists) {
        list->RemoveAction(update.action);
      }
    }
    menus = menus && !lacking && !hidden;
  }
  if (!menus) {
    for (appkit::BrowseManager* list : lists) {
      list->RemoveContextMenu();
    }
  }
}

}  // namespace zorva
