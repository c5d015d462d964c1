#pragma once

#include <string>
#include <vector>

namespace host {

// One entry of the host's "Soporte" menu: the exported window procedure it
// starts, and its text, "&" before the letter that chooses it with Alt.
struct MenuEntry {
  std::string procedure;
  std::string text;
  friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

// The menu's own entries after the module's windows.
inline constexpr const char* kShowTreeText = "&Mostrar árbol de Soporte";
inline constexpr const char* kQuitText = "&Salir";
// The setting that has the desktop tell a reviewer of requests assigned to them.
inline constexpr const char* kAssignmentNoticesText = "A&visar de solicitudes asignadas";

// The entries for `procedures` (the windows a user opens by themselves, in
// the module's order): each known window by the name the desk knows it by,
// any other by its export name; every entry with a letter of its own, none
// taken by the menu's own entries.
std::vector<MenuEntry> MenuEntries(const std::vector<std::string>& procedures);

}  // namespace host
