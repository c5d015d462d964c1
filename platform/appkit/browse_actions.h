#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/window.h"

namespace appkit {

// What a browse lets the user do with its rows.
enum class BrowseAction { kInsert, kChange, kDelete, kSelect };

// An item of the list's context menu.
struct ContextItem {
  BrowseAction action;
  std::string text;
};

// The actions of one browse: the controls that ask for them, those the
// window withdrew (for the user's rights), and the context menu offering
// the rest.
class BrowseActions {
 public:
  void SetControl(BrowseAction action, rt::ControlId control);
  rt::ControlId Control(BrowseAction action) const;
  // The action a control asks for.
  std::optional<BrowseAction> ActionOf(rt::ControlId control) const;

  void Withdraw(BrowseAction action);
  // Not withdrawn, and asked for by a control or by in-place editing
  // (`edited`); select only while the window is `selecting`.
  bool Offers(BrowseAction action, bool edited, bool selecting) const;

  void RemoveMenu() { menu_ = false; }
  bool HasMenu() const { return menu_; }
  // The actions offered, named as their controls are (or by their usual
  // names); empty once the menu was removed.
  std::vector<ContextItem> Menu(const rt::Window& window, bool edited, bool selecting) const;

 private:
  static std::size_t Index(BrowseAction action) { return static_cast<std::size_t>(action); }

  std::array<rt::ControlId, 4> controls_{};
  std::array<bool, 4> withdrawn_{};
  bool menu_ = true;
};

}  // namespace appkit
