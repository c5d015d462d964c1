#include "zorva/windows/tree_app_window.h"

namespace zorva::tree_app {

// Top to bottom: the sheet with the search entry and its check box, under
// them the flat list with the expand, collapse and hide buttons beside it;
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
  window.controls = {
      rt::control(ControlKind::kButton, kButton1).text("Definidos por Usuario").at(4, 61, 224, 10),
      rt::control(ControlKind::kList, kList1)
          .format("88L(2)*ITQ'Nombre del Procedimiento'")
          .font("Arial")
          .cursor("mano.cur")
          .at(4, 72, 224, 288),
      rt::control(ControlKind::kSheet, kSheet1).at(4, 0, 224, 60),
      rt::control(ControlKind::kTab, kTab1).parent(kSheet1),
      rt::control(ControlKind::kCheckBox, kExact)
          .message("Exactamente")
          .tip("Buscar Exactamente")
          .values("1", "0")
          .parent(kTab1)
          .at(214, 17, 10, 10),
      rt::control(ControlKind::kEntry, kFind)
          .picture("@s255")
          .tip("Buscar")
          .parent(kTab1)
          .at(8, 17, 202, 10),
      rt::control(ControlKind::kList, kList2)
          .format("400L(2)|M@s100@")
          .parent(kTab1)
          .at(8, 28, 136, 30),
      rt::control(ControlKind::kButton, kButton7)
          .text("&Expandir Todo")
          .parent(kTab1)
          .at(148, 43, 56, 15),
      rt::control(ControlKind::kButton, kButton4)
          .icon("subir1.ico")
          .parent(kTab1)
          .at(208, 28, 16, 30),
      rt::control(ControlKind::kButton, kButton8)
          .text("Contraer Todo")
          .parent(kTab1)
          .at(148, 28, 56, 14),
  };
  return window;
}

}  // namespace zorva::tree_app
