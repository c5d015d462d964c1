#include "zorva/windows/tree_app_window.h"

namespace zorva::tree_app {

// Top to bottom: the sheet with the search entry and its check box, under
// them the flat list (room for four rows above its scroll bar) with the
// expand, collapse and hide buttons beside it;
// the user-defined processes button across the window; the tree in the rest.
// The tree's top leaves it exactly the height the resize rule gives it once
// the frame's toolbar is above everything.
rt::WindowDescription Layout() {
  using rt::ControlKind;
  rt::WindowDescription window;
  window.width = 233;
  window.height = 361;
  window.font = rt::Font{"MS Sans Serif", 8};
  window.help_id = "~Sistema_de_Soporte";
  // Where the controls' messages show ("Exactamente" for the check box).
  window.status_zones = {rt::StatusZone{0}};
  window.controls = {
      rt::control(ControlKind::kButton, kButton1).text("Definidos por Usuario").at(4, 62, 224, 10),
      rt::control(ControlKind::kList, kList1)
          .format("88L(2)*ITQ'Nombre del Procedimiento'")
          .font("Arial")
          .cursor("mano.cur")
          .at(4, 72, 224, 288),
      rt::control(ControlKind::kSheet, kSheet1).at(4, 0, 224, 61),
      rt::control(ControlKind::kTab, kTab1).parent(kSheet1),
      rt::control(ControlKind::kCheckBox, kExact)
          .message("Exactamente")
          .tip("Buscar Exactamente")
          .values("1", "0")
          .parent(kTab1)
          .at(214, 2, 10, 10),
      rt::control(ControlKind::kEntry, kFind)
          .picture("@s255")
          .tip("Buscar")
          .parent(kTab1)
          .at(8, 2, 202, 10),
      rt::control(ControlKind::kList, kList2)
          .format("400L(2)|M@s100@")
          .parent(kTab1)
          .at(8, 13, 136, 46),
      rt::control(ControlKind::kButton, kButton7)
          .text("&Expandir Todo")
          .parent(kTab1)
          .at(148, 31, 56, 15),
      rt::control(ControlKind::kButton, kButton4)
          .icon("subir1.ico")
          .parent(kTab1)
          .at(208, 13, 16, 33),
      rt::control(ControlKind::kButton, kButton8)
          .text("Contraer Todo")
          .parent(kTab1)
          .at(148, 13, 56, 15),
  };
  return window;
}

}  // namespace zorva::tree_app
