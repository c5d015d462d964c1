/*
 * Builds the description of the response form. GeneralTab makes the fields of the first tab on a
 * grid of evenly spaced rows, and Layout puts the whole window together around them. Layout first
 * assigns the request number, the sheet and its tabs, then appends the fields, and last the
 * controls of the other two tabs and the bottom buttons. In this order each parent stands in the
 * list before the controls that name it. Nothing is kept between calls.
 */
#include "zorva/windows/frm_rsos_window.h"

namespace zorva::frm_rsos {
namespace {

using rt::ControlKind;

// The tabs' controls start below the sheet's tab strip.
constexpr int kLeft = 10;
// Prompts start at 10 and are 68 wide, so they end at 78 and leave 2 units before the field.
// Widening the prompts means moving this column as well.
constexpr int kFieldX = 80;
constexpr int kPromptWidth = 68;
// The height of a control in a row, not the distance between rows, which RowY sets.
constexpr int kRow = 10;

int RowY(int row) {
  // Rows count from 0 and lie 14 units apart, so controls of height 10 have 4 units between them.
  // Row 0 is at 32 and row 6 at 32 + 84 = 116, ending at 126, above the sheet's bottom at 14 + 124
  // = 138. An eighth row would start at 130 and end at 140, past the sheet.
  return 32 + row * 14;
}

std::vector<rt::ControlDescription> GeneralTab() {
  // A lookup button starts 2 units after its field: the solver's entry ends at 80 + 66 = 146 and
  // its button stands at 148. The document's entry is wider, ending at 326, with its button from
  // 328 to 340. The drop lists in row 4 are 2 units taller than the entries, so they reach from 88
  // to 100 and still clear row 5 at 102. The check box gives its two values as text, "1" for
  // checked and "0" for unchecked.
  return {
      rt::control(ControlKind::kString, kCodAccidente)
          .picture("@n10")
          .parent(kTabGeneral)
          .at(kLeft, RowY(0), 50, kRow),
      rt::control(ControlKind::kPrompt, kCnsPrompt)
          .text("Cns :")
          .parent(kTabGeneral)
          .at(66, RowY(0), 20, kRow),
      rt::control(ControlKind::kEntry, kCns)
          .picture("@s3")
          .message("Código del problema")
          .tip("Código del problema")
          .parent(kTabGeneral)
          .at(88, RowY(0), 24, kRow),
      rt::control(ControlKind::kPrompt, kFecSolPrompt)
          .text("Fecha de Solución :")
          .parent(kTabGeneral)
          .at(kLeft, RowY(1), kPromptWidth, kRow),
      rt::control(ControlKind::kEntry, kFecSol)
          .picture("@d6.")
          .message("Fecha de reporte")
          .tip("Fecha de reporte")
          .parent(kTabGeneral)
          .at(kFieldX, RowY(1), 52, kRow),
      rt::control(ControlKind::kButton, kButton5)
          .text("C")
          .parent(kTabGeneral)
          .at(134, RowY(1), 12, kRow),
      rt::control(ControlKind::kPrompt, kHoraSolucionPrompt)
          .text("Hora Solución :")
          .parent(kTabGeneral)
          .at(160, RowY(1), 54, kRow),
      rt::control(ControlKind::kEntry, kHoraSolucion)
          .picture("@t4")
          .message("Hora Reporte")
          .tip("Hora Reporte")
          .parent(kTabGeneral)
          .at(216, RowY(1), 44, kRow),
      rt::control(ControlKind::kPrompt, kSolverPrompt)
          .text("Solucionador :")
          .parent(kTabGeneral)
          .at(kLeft, RowY(2), kPromptWidth, kRow),
      rt::control(ControlKind::kEntry, kIdFuncionario)
          .picture("@s20")
          .message("Código empleado")
          .tip("Código empleado")
          .parent(kTabGeneral)
          .at(kFieldX, RowY(2), 66, kRow),
      rt::control(ControlKind::kButton, kButton6)
          .text("...")
          .parent(kTabGeneral)
          .at(148, RowY(2), 12, kRow),
      rt::control(ControlKind::kString, kNmbSol)
          .picture("@s35")
          .parent(kTabGeneral)
          .at(164, RowY(2), 176, kRow),
      rt::control(ControlKind::kPrompt, kTiempoPrompt)
          .text("TIEMPO:")
          .parent(kTabGeneral)
          .at(kLeft, RowY(3), kPromptWidth, kRow),
      rt::control(ControlKind::kEntry, kTiempo)
          .picture("@n10")
          .message("TIEMPO CONSUMIDO EN MINUTOS")
          .tip("TIEMPO CONSUMIDO EN MINUTOS")
          .parent(kTabGeneral)
          .at(kFieldX, RowY(3), 52, kRow),
      rt::control(ControlKind::kCheckBox, kPrivado)
          .text("PRIVADO")
          .message("NO MOSTRAR AL CLIENTE")
          .tip("NO MOSTRAR AL CLIENTE")
          .values("1", "0")
          .parent(kTabGeneral)
          .at(160, RowY(3), 60, kRow),
      rt::control(ControlKind::kPrompt, kTpSolucionPrompt)
          .text("Tipo de Solución :")
          .parent(kTabGeneral)
          .at(kLeft, RowY(4), kPromptWidth, kRow),
      rt::control(ControlKind::kDropList, kTpSolucion)
          .items(kSolutionTypes)
          .message("Tipo de Solucion")
          .tip("Tipo de Solucion")
          .parent(kTabGeneral)
          .at(kFieldX, RowY(4), 66, kRow + 2),
      rt::control(ControlKind::kPrompt, kIndDefintivaPrompt)
          .text("Estado :")
          .parent(kTabGeneral)
          .at(160, RowY(4), 30, kRow),
      rt::control(ControlKind::kDropList, kIndDefintiva)
          .items(kStates)
          .message("Estado")
          .tip("Estados")
          .parent(kTabGeneral)
          .at(192, RowY(4), 76, kRow + 2),
      rt::control(ControlKind::kPrompt, kCodMdfPrompt)
          .text("Modificación :")
          .parent(kTabGeneral)
          .at(kLeft, RowY(5), kPromptWidth, kRow),
      rt::control(ControlKind::kEntry, kCodMdf)
          .picture("@s20")
          .message("Código Accidente")
          .tip("Código Modificacion")
          .parent(kTabGeneral)
          .at(kFieldX, RowY(5), 66, kRow),
      rt::control(ControlKind::kButton, kButton7)
          .text("...")
          .parent(kTabGeneral)
          .at(148, RowY(5), 12, kRow),
      rt::control(ControlKind::kButton, kLookupFile)
          .text("...")
          .parent(kTabGeneral)
          .at(328, RowY(6), 12, kRow),
      rt::control(ControlKind::kPrompt, kCodDoctoPrompt)
          .text("Documento :")
          .parent(kTabGeneral)
          .at(kLeft, RowY(6), kPromptWidth, kRow),
      rt::control(ControlKind::kEntry, kCodDocto)
          .picture("@s255")
          .message("Documento")
          .tip("Documento")
          .parent(kTabGeneral)
          .at(kFieldX, RowY(6), 246, kRow),
  };
}

}  // namespace

// The request number above a sheet of three tabs (the response's fields, its
// conclusion, its attachments), the four buttons below the sheet.
rt::WindowDescription Layout() {
  rt::WindowDescription window;
  window.caption = "Registro de  Respuestas";
  // The sheet and the last button both end at x 348, 4 units short of this width. The buttons end
  // at 142 + 16 = 158, within the height of 161.
  window.width = 352;
  window.height = 161;
  window.font = rt::Font{"Arial", 8};
  window.help_id = "zorv:Frmsol";
  // The second zone carries the form's action message.
  window.status_zones = {rt::StatusZone{200}, rt::StatusZone{0}};
  // This assignment replaces the whole list, so it has to come before the fields and the remaining
  // controls are appended.
  window.controls = {
      rt::control(ControlKind::kString, kRequestNumber).picture("@s40").at(6, 2, 160, kRow),
      rt::control(ControlKind::kSheet, kCurrentTab).at(4, 14, 344, 124),
      rt::control(ControlKind::kTab, kTabGeneral).text("General").parent(kCurrentTab),
      rt::control(ControlKind::kTab, kTabSolution).text("Solucion").parent(kCurrentTab),
      rt::control(ControlKind::kTab, kTabAttachments).text("Adjuntos").parent(kCurrentTab),
  };
  // The vector returned by GeneralTab lives until the loop ends, and nothing else refers to it.
  // The elements are taken by non-const reference so that the move below can take over their
  // contents instead of copying them.
  for (rt::ControlDescription& control : GeneralTab()) {
    window.controls.push_back(std::move(control));
  }
  // The conclusion box and the attachment buttons share a bottom edge: 32 + 100 = 132 and 118 + 14
  // = 132. The attachment list is shorter, ending at 114, to make room for its buttons. The bottom
  // buttons name no parent, so they do not belong to any tab; "Aceptar" is the window's default
  // button.
  const std::vector<rt::ControlDescription> rest = {
      rt::control(ControlKind::kTextBox, kConclusion)
          .message("Conclusion de la investigación")
          .tip("Conclusion de la investigación")
          .parent(kTabSolution)
          .at(kLeft, 32, 330, 100),
      rt::control(ControlKind::kList, kList)
          .format("200L(2)|M~Adjunto~@s255@300L(2)|M~Original~@s255@")
          .message("Browsing Records")
          .immediate()
          .parent(kTabAttachments)
          .at(kLeft, 32, 330, 82),
      rt::control(ControlKind::kButton, kInsert)
          .text("&Insert")
          .parent(kTabAttachments)
          .at(196, 118, 45, 14),
      rt::control(ControlKind::kButton, kChange)
          .text("&Change")
          .parent(kTabAttachments)
          .at(245, 118, 45, 14),
      rt::control(ControlKind::kButton, kDelete)
          .text("&Delete")
          .parent(kTabAttachments)
          .at(294, 118, 45, 14),
      rt::control(ControlKind::kButton, kButton8).text("Ver Respuesta").at(4, 142, 64, 16),
      rt::control(ControlKind::kButton, kOk)
          .text("Aceptar")
          .icon("Aceptar.ICO")
          .default_button()
          .at(188, 142, 52, 16),
      rt::control(ControlKind::kButton, kCancel)
          .text("Cancelar")
          .icon("cancelar.ico")
          .at(244, 142, 52, 16),
      rt::control(ControlKind::kButton, kHelp).text("Ayuda").at(300, 142, 48, 16),
  };
  // The elements are copied here, because rest is const and cannot be moved from. Inserting at the
  // end keeps them after the tabs they name as parents.
  window.controls.insert(window.controls.end(), rest.begin(), rest.end());
  return window;
}

}  // namespace zorva::frm_rsos
