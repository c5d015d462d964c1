#pragma once

#include <vector>

#include "platform/appkit/browse_manager.h"
#include "platform/runtime/window.h"

namespace zorva {

// An update action of the browses and the buttons that offer it.
struct UpdateAction {
  appkit::BrowseAction action;
  std::vector<rt::ControlId> buttons;
};

// The rule of the update actions of the request browses and the forms' attachment lists: an action
// whose right the user lacks (when the rights sum is above 0), or any of whose buttons is hidden,
// leaves every one of `lists`; any right missing or button hidden takes the lists' context menus
// too. The rights are this thread's answer of the access check.
void WithdrawUpdateActions(rt::Window& window, int rights_sum,
                           const std::vector<UpdateAction>& actions,
                           const std::vector<appkit::BrowseManager*>& lists);

}  // namespace zorva
