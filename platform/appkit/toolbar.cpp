/*
 * Adds a row of buttons to a window and turns each press into an event for another control of the
 * same window. AddButtons edits the description before the window is built, and WindowOpened then
 * looks the buttons up by name and keeps their ids. From there TakeEvent consumes presses of those
 * buttons, hands them to Act, and lets other events pass. Act and Refresh read the same targets
 * and list, so what a button does and whether it is enabled follow the same settings. The arrays
 * of looks, buttons and targets are all indexed by the action's number.
 */
#include "platform/appkit/toolbar.h"

#include <algorithm>

#include "platform/appkit/window_manager.h"

namespace appkit {
namespace {

struct ButtonLook {
  std::string_view use_name;
  std::string_view icon;  // a desktop theme icon
  std::string_view tip;
};

// Rows stand in the order of ToolbarAction, because the action's number is the index: kTop is 4,
// and row 4 is "?Toolbar:Top". An action added or moved in the enum needs the same change here and
// in kToolbarActions.
constexpr std::array<ButtonLook, kToolbarActions> kLooks{{
    {"?Toolbar:Insert", "list-add", "Insertar"},
    {"?Toolbar:Change", "document-properties", "Cambiar"},
    {"?Toolbar:Delete", "list-remove", "Borrar"},
    {"?Toolbar:Select", "dialog-ok", "Seleccionar"},
    {"?Toolbar:Top", "go-top", "Primero"},
    {"?Toolbar:PageUp", "go-previous", "Página anterior"},
    {"?Toolbar:Up", "go-up", "Anterior"},
    {"?Toolbar:Down", "go-down", "Siguiente"},
    {"?Toolbar:PageDown", "go-next", "Página siguiente"},
    {"?Toolbar:Bottom", "go-bottom", "Último"},
    {"?Toolbar:History", "document-revert", "Valor anterior del campo"},
    {"?Toolbar:Help", "help-contents", "Ayuda"},
}};

// Relies on the six navigation actions standing together in the enum, from kTop (4) to kBottom
// (9).
bool is_navigation(ToolbarAction action) {
  return action >= ToolbarAction::kTop && action <= ToolbarAction::kBottom;
}

int index_of(ToolbarAction action) {
  return static_cast<int>(action);
}

}  // namespace

void Toolbar::AddButtons(rt::WindowDescription& description) {
  // The existing controls move down before the group and buttons are appended, so the bar's own
  // controls stay at the top.
  for (rt::ControlDescription& control : description.controls) {
    control.at.y += kHeight;
  }
  description.height += kHeight;
  rt::ControlDescription group;
  group.use_name = kGroup;
  group.kind = rt::ControlKind::kGroup;
  group.at = {0, 0, description.width, kHeight};
  description.controls.push_back(group);
  for (int i = 0; i < kToolbarActions; ++i) {
    rt::ControlDescription button;
    button.use_name = kLooks[i].use_name;
    button.kind = rt::ControlKind::kButton;
    button.icon = kLooks[i].icon;
    button.tip = kLooks[i].tip;
    button.parent = kGroup;
    // Buttons are 14 units wide and start 15 apart, which leaves a gap of one. The last (i = 11)
    // starts at 167 and ends at 181, so a narrower window does not hold the whole row.
    button.at = {2 + i * 15, 1, 14, 14};
    description.controls.push_back(button);
  }
}

std::string_view Toolbar::UseName(ToolbarAction action) {
  return kLooks[index_of(action)].use_name;
}

// Only the insert, change, delete and select entries have an effect, since Act and Refresh settle
// navigation, history and help before they look at the targets.
void Toolbar::SetTarget(ToolbarAction action, rt::ControlId control) {
  targets_[index_of(action)] = control;
}

void Toolbar::WindowOpened(WindowManager& manager) {
  for (int i = 0; i < kToolbarActions; ++i) {
    buttons_[i] = manager.control(kLooks[i].use_name);
  }
  Refresh(manager);
}

Reply Toolbar::TakeEvent(WindowManager& manager, const rt::Event& event) {
  // A zero in buttons_ marks a button the window lacks, so an event without a control must not
  // reach the search, where it could match that entry.
  if (event.kind == rt::EventKind::kAccepted && event.control != 0) {
    const auto found = std::find(buttons_.begin(), buttons_.end(), event.control);
    if (found != buttons_.end()) {
      Act(manager, static_cast<ToolbarAction>(found - buttons_.begin()));
      return Reply::kConsumed;
    }
  }
  Refresh(manager);
  return Reply::kPass;
}

// Events go to the manager by direct call, not through the queue, so the target has had its turn
// before the closing Refresh reads the new states.
void Toolbar::Act(WindowManager& manager, ToolbarAction action) {
  rt::Window& window = manager.window();
  if (is_navigation(action)) {
    Move(manager, action);
  } else if (action == ToolbarAction::kHistory) {
    if (window.alerted(rt::key::kFieldHistory) && window.focus() != 0) {
      manager.TakeEvent(rt::Event::alert_key(rt::key::kFieldHistory, window.focus()));
    }
  } else if (action == ToolbarAction::kHelp) {
    manager.ShowHelp();
  } else if (const rt::ControlId target = targets_[index_of(action)]; target != 0) {
    // The target's state is read again at the press, as it may have changed since the last Refresh
    // set the button.
    const rt::ControlState& state = window.state(target);
    if (state.enabled && !state.hidden) {
      manager.TakeEvent(rt::Event::accepted(target));
    }
  }
  Refresh(manager);
}

void Toolbar::Move(WindowManager& manager, ToolbarAction action) {
  rt::Window& window = manager.window();
  rt::ControlId list = window.focus();
  if (list == 0 || window.control_description(list).kind != rt::ControlKind::kList) {
    list = list_;
  }
  if (list == 0) {
    return;
  }
  // A page-loaded list does not hold all its rows, so it gets a scroll event in place of a new
  // selection.
  if (window.control_description(list).flags.page_loaded) {
    // Follows the enum's order from kTop on: kDown is 7, less 4 gives index 3, the fourth entry.
    static constexpr rt::ScrollKind kScrolls[] = {
        rt::ScrollKind::kTop,  rt::ScrollKind::kPageUp,   rt::ScrollKind::kUp,
        rt::ScrollKind::kDown, rt::ScrollKind::kPageDown, rt::ScrollKind::kBottom};
    manager.TakeEvent(
        rt::Event::scrolled(list, kScrolls[index_of(action) - index_of(ToolbarAction::kTop)]));
    return;
  }
  // A list that holds all its rows moves its own selection.
  const int count = static_cast<int>(window.rows(list).size());
  // Also protects the clamp below, whose upper bound may not be less than its lower bound of 1.
  if (count == 0) {
    return;
  }
  const int row = window.selected_row(list);
  constexpr int kPage = 10;
  int to = row;
  switch (action) {
    case ToolbarAction::kTop:
      to = 1;
      break;
    case ToolbarAction::kPageUp:
      to = row - kPage;
      break;
    case ToolbarAction::kUp:
      to = row - 1;
      break;
    case ToolbarAction::kDown:
      to = row + 1;
      break;
    case ToolbarAction::kPageDown:
      to = row + kPage;
      break;
    default:
      to = count;
      break;
  }
  // Rows count from 1. With 25 rows and row 20 selected, a page down gives 30 and lands on 25; a
  // second one stays at 25 and sends no event.
  to = std::clamp(to, 1, count);
  if (to != row) {
    window.select_row(list, to);
    manager.TakeEvent(rt::Event::new_selection(list));
  }
}

void Toolbar::Refresh(WindowManager& manager) {
  rt::Window& window = manager.window();
  for (int i = 0; i < kToolbarActions; ++i) {
    if (buttons_[i] == 0) {
      continue;
    }
    const auto action = static_cast<ToolbarAction>(i);
    bool on = false;
    if (is_navigation(action)) {
      const rt::ControlId focus = window.focus();
      on = list_ != 0 ||
           (focus != 0 && window.control_description(focus).kind == rt::ControlKind::kList);
    } else if (action == ToolbarAction::kHistory) {
      on = window.alerted(rt::key::kFieldHistory);
    } else if (action == ToolbarAction::kHelp) {
      on = true;
    } else if (targets_[i] != 0) {
      const rt::ControlState& target = window.state(targets_[i]);
      on = target.enabled && !target.hidden;
    }
    // Touches the window only when the state differs, since this runs after every event the bar
    // sees.
    if (window.state(buttons_[i]).enabled != on) {
      window.enable(buttons_[i], on);
    }
  }
}

}  // namespace appkit
