#include "zorva/windows/tree_app_window.h"

namespace zorva::tree_app {

// Top to bottom: the sheet with the search row and the button row, the
// user-defined processes button across the window, the tree in the rest.
rt::WindowDescription Layout() {
  using rt::ControlKind;
  rt::WindowDescription window;
  window.width = 233;
  window.height = 361;
  window.font = rt::Font{"MS Sans Serif", 8};
  window.controls = {
      rt::control(ControlKind::kButton, kButton1).text("Definidos por Usuario").at(2, 58, 229, 12),
      rt::control(ControlKind::kList, kList1)
          .format("88L(2)*ITQ'Nombre del Procedimiento'")
          .font("Arial")
          .cursor("mano.cur")
          .at(2, 72, 229, 288),
      rt::control(ControlKind::kSheet, kSheet1).at(2, 1, 229, 55),
      rt::control(ControlKind::kTab, kTab1).parent(kSheet1),
      rt::control(ControlKind::kCheckBox, kExact)
          .message("Exactamente")
          .tip("Buscar Exactamente")
          .values("1", "0")
          .parent(kTab1)
          .at(215, 15, 12, 11),
      rt::control(ControlKind::kEntry, kFind)
          .picture("@s255")
          .tip("Buscar")
          .parent(kTab1)
          .at(6, 15, 206, 11),
      rt::control(ControlKind::kList, kList2)
          .format("400L(2)|M@s100@")
          .parent(kTab1)
          .at(6, 28, 221, 13),
      rt::control(ControlKind::kButton, kButton7)
          .text("&Expandir Todo")
          .parent(kTab1)
          .at(80, 42, 70, 12),
      rt::control(ControlKind::kButton, kButton4)
          .icon("subir1.ico")
          .parent(kTab1)
          .at(154, 42, 20, 12),
      rt::control(ControlKind::kButton, kButton8)
          .text("Contraer Todo")
          .parent(kTab1)
          .at(6, 42, 70, 12),
  };
  return window;
}

}  // namespace zorva::tree_app
