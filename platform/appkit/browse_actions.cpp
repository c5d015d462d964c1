/*
 * Holds two arrays indexed by the action's enum value: the control that asks for each action, and
 * whether the action was withdrawn. Offers combines them with the browse's state, and Menu asks
 * Offers about each action, so the menu and a direct question agree. Control 0 means the action
 * has no control.
 */
#include "platform/appkit/browse_actions.h"

#include <string_view>

namespace appkit {

void BrowseActions::SetControl(BrowseAction action, rt::ControlId control) {
  controls_[Index(action)] = control;
}

rt::ControlId BrowseActions::Control(BrowseAction action) const {
  return controls_[Index(action)];
}

std::optional<BrowseAction> BrowseActions::ActionOf(rt::ControlId control) const {
  // Actions without a control hold 0 as well, so looking up 0 would match the first of them.
  if (control == 0) {
    return std::nullopt;
  }
  for (const BrowseAction action : {BrowseAction::kInsert, BrowseAction::kChange,
                                    BrowseAction::kDelete, BrowseAction::kSelect}) {
    if (controls_[Index(action)] == control) {
      return action;
    }
  }
  return std::nullopt;
}

void BrowseActions::Withdraw(BrowseAction action) {
  withdrawn_[Index(action)] = true;
}

bool BrowseActions::Offers(BrowseAction action, bool edited, bool selecting) const {
  if (withdrawn_[Index(action)]) {
    return false;
  }
  if (action == BrowseAction::kSelect) {
    return selecting;
  }
  // In-place editing can insert, change and delete without a button, so with it control 0 is no
  // bar.
  return controls_[Index(action)] != 0 || edited;
}

std::vector<ContextItem> BrowseActions::Menu(const rt::Window& window, bool edited,
                                             bool selecting) const {
  std::vector<ContextItem> items;
  if (!menu_) {
    return items;
  }
  const std::pair<BrowseAction, std::string_view> named[] = {
      {BrowseAction::kSelect, "&Seleccionar"},
      {BrowseAction::kInsert, "&Insertar"},
      {BrowseAction::kChange, "&Cambiar"},
      {BrowseAction::kDelete, "&Borrar"}};
  for (const auto& [action, usual] : named) {
    if (!Offers(action, edited, selecting)) {
      continue;
    }
    const rt::ControlId control = Control(action);
    const std::string caption = control != 0 ? window.text(control) : std::string();
    // A control with an empty caption falls back on the usual name, as an action without a control
    // does.
    items.push_back({action, caption.empty() ? std::string(usual) : caption});
  }
  return items;
}

}  // namespace appkit
