#pragma once

#include <array>
#include <string_view>

#include "platform/appkit/window_item.h"
#include "platform/runtime/window_description.h"
#include "platform/runtime/window_state.h"

namespace appkit {

enum class ToolbarAction {
  kInsert,
  kChange,
  kDelete,
  kSelect,
  kTop,
  kPageUp,
  kUp,
  kDown,
  kPageDown,
  kBottom,
  kHistory,
  kHelp,
};
inline constexpr int kToolbarActions = 12;

// The standard buttons along a window's top edge: update actions (insert,
// change, delete, select) press the window's own control for them,
// navigation moves the list that has the focus (or the window's main list),
// history sends the field-history key to the control with the focus, help
// shows the window's help page (always on). A button
// shows enabled only while its target can act, so the bar never offers what
// the window would refuse. A button's action reaches the window's steps at
// once, as the event of the control it stands for.
class Toolbar : public WindowItem {
 public:
  static constexpr std::string_view kGroup = "?Toolbar";
  static constexpr int kHeight = 16;  // dialog units the bar takes at the top

  // Adds the bar's buttons to a description before its window is built: the
  // window grows by the bar's height and its controls move down under it.
  static void AddButtons(rt::WindowDescription& description);
  static std::string_view UseName(ToolbarAction action);

  // The window's control an update action presses; 0: the action is off.
  void SetTarget(ToolbarAction action, rt::ControlId control);
  // The list navigation moves when the focus is not on a list.
  void SetList(rt::ControlId list) { list_ = list; }

  void WindowOpened(WindowManager& manager) override;
  Reply TakeEvent(WindowManager& manager, const rt::Event& event) override;

 private:
  void Act(WindowManager& manager, ToolbarAction action);
  void Move(WindowManager& manager, ToolbarAction action);
  // Enables each button as its target allows.
  void Refresh(WindowManager& manager);

  std::array<rt::ControlId, kToolbarActions> buttons_{};
  std::array<rt::ControlId, kToolbarActions> targets_{};
  rt::ControlId list_ = 0;
};

}  // namespace appkit
