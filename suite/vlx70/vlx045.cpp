/*
 * Lets a user with the right to do so set, for one group at a time, how each control and field of
 * a procedure is restricted. VLX045 checks that right, collects the names and the groups and picks
 * the starting group; SecurityWindow then runs the event loop until the user leaves. The edits
 * live in one ControlRights object, which the drop lists change and the screen is redrawn from,
 * list row n being its entry n - 1. Pending edits pass through MayLeave before another group is
 * loaded or the user closes the window.
 */
#include "suite/vlx70/vlx045.h"

#include <optional>
#include <string>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/help.h"
#include "platform/runtime/window.h"
#include "suite/kd70/globals.h"
#include "suite/vlx70/control_rights.h"
#include "suite/vlx70/security.h"

namespace vlx {
namespace {

using namespace vlx045_controls;

constexpr const char* kCaption = "Seguridad de Controles";
// Pairs of shown text and, after "#", the value the control holds: choosing "No ejecutable" gives
// "1", the code kept in ControlRights.
constexpr const char* kNotExecutableItems = "Libre|#0|No ejecutable|#1|Restringido al cambiar|#2";
constexpr const char* kViewItems = "Ocultar|#O|Deshabilitar|#D";

std::string not_executable_text(const std::string& value) {
  return value == "1" ? "No ejecutable" : value == "2" ? "Restringido al cambiar" : "Libre";
}

std::string view_text(const std::string& value) {
  return value == "D" ? "Deshabilitar" : "Ocultar";
}

rt::ControlDescription control(const char* use_name, rt::ControlKind kind, const char* text,
                               rt::Rect at) {
  rt::ControlDescription description;
  description.use_name = use_name;
  description.kind = kind;
  description.text = text;
  description.at = at;
  return description;
}

// Builds the drop list's items as pairs of text and value: code "A" with description "Norte|Sur"
// gives "A - Norte Sur|#A". A group without a description shows its code alone, and no groups give
// an empty string.
std::string group_items(const std::vector<std::pair<std::string, std::string>>& groups) {
  std::string items;
  for (const auto& [code, description] : groups) {
    if (!items.empty()) {
      items += "|";
    }
    // "|" and "#" would start another item or value.
    std::string shown = code + (description.empty() ? "" : " - " + description);
    for (char& c : shown) {
      if (c == '|' || c == '#') {
        c = ' ';
      }
    }
    items += shown + "|#" + code;
  }
  return items;
}

rt::WindowDescription describe(const std::string& procedure, const std::string& groups) {
  using rt::ControlKind;
  rt::WindowDescription window;
  window.caption = std::string(kCaption) + " - " + procedure;
  window.help_id = "~Seguridad_de_Controles";
  window.width = 300;
  window.height = 222;
  window.font = {"MS Sans Serif", 8};
  // The three drop lists line up under one another, after their prompts.
  auto group = control(kGroup, ControlKind::kDropList, "", {70, 6, 150, 12});
  group.items = groups;
  group.flags.immediate = true;
  auto list = control(kList, ControlKind::kList, "", {6, 24, 288, 138});
  // Three columns, in the order ShowRows fills the cells; their widths, 136 + 70 + 70 = 276, fit
  // in the list's 288.
  list.format = "136L(2)|M~Control~70L(2)|M~Ejecución~70L(2)|M~Al restringir~";
  list.flags.immediate = true;
  auto not_executable = control(kNotExecutable, ControlKind::kDropList, "", {70, 168, 120, 12});
  not_executable.items = kNotExecutableItems;
  not_executable.flags.immediate = true;
  auto view = control(kView, ControlKind::kDropList, "", {70, 184, 120, 12});
  view.items = kViewItems;
  view.flags.immediate = true;
  auto close = control(kClose, ControlKind::kButton, "&Cerrar", {240, 202, 54, 14});
  window.controls = {
      control("?PromptGrupo", ControlKind::kPrompt, "&Grupo:", {6, 8, 60, 10}),
      group,
      list,
      control("?PromptNoEjecutable", ControlKind::kPrompt, "&Ejecución:", {6, 170, 60, 10}),
      not_executable,
      control("?PromptVer", ControlKind::kPrompt, "&Al restringir:", {6, 186, 60, 10}),
      view,
      control(kSave, ControlKind::kButton, "&Guardar", {180, 202, 54, 14}),
      close,
  };
  return window;
}

// The window's event loop over one procedure's control rights.
class SecurityWindow {
 public:
  SecurityWindow(ControlRights& rights, const std::string& procedure,
                 const std::vector<std::pair<std::string, std::string>>& groups)
      : rights_(rights), window_(describe(procedure, group_items(groups))) {}

  void Run(const std::string& first_group) {
    window_.open();
    rt::offer_help(window_);
    window_.set_value(id(kGroup), first_group);
    Load(first_group);
    while (const auto event = window_.accept()) {
      if (rt::took_help_key(window_, *event)) {
        continue;
      }
      // Close-down leaves at once, without passing through MayLeave.
      if (event->kind == rt::EventKind::kCloseDown) {
        break;
      }
      if (event->kind == rt::EventKind::kCloseWindow ||
          (event->kind == rt::EventKind::kAccepted && event->control == id(kClose))) {
        // The Cerrar button and the window's own close share one path: after Cancel, or a save
        // that fails, the loop goes on with the edits still held.
        if (MayLeave()) {
          break;
        }
        continue;
      }
      if (event->kind == rt::EventKind::kAccepted && event->control == id(kSave)) {
        Save();
      } else if (event->kind == rt::EventKind::kNewSelection) {
        Selected(event->control);
      }
    }
    window_.close();
  }

 private:
  rt::ControlId id(const char* use_name) const { return window_.control(use_name); }

  void Selected(rt::ControlId control) {
    if (control == id(kGroup)) {
      const std::string group = window_.value(id(kGroup));
      // Choosing the loaded group again must neither ask about its pending edits nor read it over
      // them.
      if (group == rights_.group()) {
        return;
      }
      if (!MayLeave()) {
        // The drop list already shows the new group while rights_ still holds the old one, so it
        // is set back to match.
        window_.set_value(id(kGroup), rights_.group());
        return;
      }
      Load(group);
    } else if (control == id(kList)) {
      ShowChoice();
    } else if (control == id(kNotExecutable) || control == id(kView)) {
      // List rows count from 1 and rights from 0: row 3 changes entry 2. With no row selected
      // there is nothing to change.
      const int row = window_.selected_row(id(kList));
      if (row < 1) {
        return;
      }
      rights_.Set(static_cast<std::size_t>(row - 1), window_.value(id(kNotExecutable)),
                  window_.value(id(kView)));
      ShowRows();
      ShowChoice();
    }
  }

  void Load(const std::string& group) {
    // A failed read is reported and the window goes on, showing whatever rights_ holds after it.
    if (!rights_.Load(group)) {
      rt::message_box("No se pudo leer la seguridad del grupo " + group, kCaption,
                      rt::MessageIcon::kExclamation);
    }
    ShowRows();
    // Row 0 selects nothing, so ShowChoice disables both drop lists when there are no controls.
    window_.select_row(id(kList), rights_.rights().empty() ? 0 : 1);
    ShowChoice();
  }

  void ShowRows() {
    std::vector<rt::ListRow> rows;
    for (const auto& right : rights_.rights()) {
      rt::ListRow row;
      // The third cell is blank for a free control: "0" with "D" shows "Libre" and nothing, "1"
      // with "D" shows "No ejecutable" and "Deshabilitar".
      row.cells = {right.control, not_executable_text(right.not_executable),
                   right.not_executable == "0" ? "" : view_text(right.view)};
      rows.push_back(std::move(row));
    }
    window_.set_rows(id(kList), std::move(rows));
  }

  void ShowChoice() {
    const int row = window_.selected_row(id(kList));
    // The row is checked at both ends before it serves as an index. With none chosen the drop
    // lists keep their last values but are disabled.
    const bool chosen = row >= 1 && row <= static_cast<int>(rights_.rights().size());
    window_.enable(id(kNotExecutable), chosen);
    window_.enable(id(kView), false);
    if (chosen) {
      const ControlRight& right = rights_.rights()[static_cast<std::size_t>(row - 1)];
      window_.set_value(id(kNotExecutable), right.not_executable);
      window_.set_value(id(kView), right.view);
      // How a free control would be restricted does not matter.
      window_.enable(id(kView), right.not_executable != "0");
    }
  }

  // Reports its own failure; the false it then returns makes MayLeave keep the user on the group.
  bool Save() {
    if (rights_.Save()) {
      return true;
    }
    rt::message_box("No se guardaron los cambios de seguridad.", kCaption,
                    rt::MessageIcon::kExclamation);
    return false;
  }

  // Unsaved changes are saved, dropped or kept on screen, as the user says.
  bool MayLeave() {
    if (!rights_.changed()) {
      return true;
    }
    const rt::Button answer =
        rt::message_box("¿Guardar los cambios del grupo " + rights_.group() + "?", kCaption,
                        rt::MessageIcon::kQuestion,
                        rt::kButtonYes | rt::kButtonNo | rt::kButtonCancel, rt::kButtonYes);
    if (answer == rt::kButtonYes) {
      return Save();
    }
    // "No" leaves rights_ untouched here: the edits go when the caller loads another group or
    // closes the window. Cancel gives false.
    return answer == rt::kButtonNo;
  }

  ControlRights& rights_;
  rt::Window window_;
};

// Checks the user's right to define security without touching the rights flags
// the calling window took at its opening.
bool may_define_security() {
  // O_VERIFI can overwrite these flags and the thread's rights, so both are copied first and put
  // back whatever the answer.
  const uint8_t add = kd70::VLX.A_ADI, change = kd70::VLX.A_MOD, remove = kd70::VLX.A_BOR,
                view_only = kd70::VLX.A_VERONLY;
  const ProcedureRights taken = ThreadRights();
  const bool allowed = O_VERIFI(kd70::VLX.USUARIO.str(), kd70::VLX.APLICACION.str(), "VLX045") != 0;
  RestoreThreadRights(taken);
  kd70::VLX.A_ADI = add;
  kd70::VLX.A_MOD = change;
  kd70::VLX.A_BOR = remove;
  kd70::VLX.A_VERONLY = view_only;
  return allowed;
}

}  // namespace

void VLX045(const std::vector<VlxQueueCtl>& controls, const std::vector<VlxQueueCmp>& fields) {
  if (!may_define_security()) {
    return;
  }
  const std::string procedure = kd70::VLX.PROCESO.str();
  if (procedure.empty()) {
    rt::message_box("No hay un procedimiento para definir su seguridad.", kCaption,
                    rt::MessageIcon::kExclamation);
    return;
  }
  std::vector<std::string> names;
  for (const auto& entry : controls) {
    names.push_back(entry.NOMBRECONTROL.str());
  }
  for (const auto& entry : fields) {
    names.push_back(entry.NOMBRECAMPO.str());
  }
  const auto groups = UserGroups();
  if (groups.empty()) {
    rt::message_box("No hay grupos de usuarios definidos.", kCaption,
                    rt::MessageIcon::kExclamation);
    return;
  }
  // Starts on the group in VLX.GRUPO if it is listed, otherwise on the first: with groups A and B,
  // "B" opens B and "C" opens A.
  std::string first = groups.front().first;
  for (const auto& [code, description] : groups) {
    if (code == kd70::VLX.GRUPO.str()) {
      first = code;
    }
  }
  // Declared before the window, which keeps a reference to it, so that it is destroyed after the
  // window.
  ControlRights rights(kd70::VLX.APLICACION.str(), procedure, std::move(names));
  SecurityWindow window(rights, procedure, groups);
  window.Run(first);
}

}  // namespace vlx
