/*
 * Builds the window description of the request browse and the column formats of its two lists.
 * Layout fills in the window's own properties, then lists its controls, taking each list's format
 * from RequestListFormat or ResponseListFormat. The reviewer browse calls the same two functions,
 * so a change to the shared columns shows in both windows. No state is kept between calls: each
 * one returns a new string or a new description that the caller owns.
 */
#include "zorva/windows/brw_rso_window.h"

namespace zorva::brw_rso {
namespace {

// The request list's columns after the first three; "Recepcion" and
// "Cliente" head their groups.
constexpr const char* kRequestLaterColumns =
    "[40L(2)|M~Fecha~@d06@"
    "20L(2)|M~Hora~@t01@"
    "35L(2)|M~Aplicativo~@s20@"
    "37L(2)|M~Recepciona~@s20@"
    "18L(2)|M~Tipo de soporte~@s12@"
    "80L(2)|M~Documento~@s255@]205|M~Recepcion~"
    "38L(2)|M~Revisor~@s12@"
    "[45L(2)|M~Cliente~@s20@"
    "80L(2)|M~Contacto~@s20@]90|M~Cliente~"
    "1020L(2)|M~Descripción  Suceso~@s255@"
    "43L(2)|M~Fecha~@d6.@"
    "32L(2)|M~Hora~@t4@"
    "40L(2)|M~Fecha de Cierre~@d06@"
    "20L(2)|M~Hora de cierre~@t01@";

// The response list's sixteen columns; "Estado" heads the state's code and
// description.
constexpr const char* kResponseFormat =
    "23R(2)|M~Cns~L(2)@n4@"
    "40L(2)|M~Fecha Rta~@d06@"
    "20L(2)|M~Hora Rta~@t01@"
    "50L(2)|M~Solucionador~@s12@"
    "38L(2)|M~Tipo de Solucion~@s12@"
    "[17L(2)|M~Codigo~@s1@"
    "40L(2)|M~Descripcion~@s10@]|M~Estado~"
    "57L(2)|M~Respuesta~@s255@"
    "81L(2)|M~Conclusión~@s255@"
    "40R(2)|M~Tiempo (Min)~@n10@"
    "120R(2)|M~Usuario~@s30@"
    "12R(2)|M~Privado~@n3@"
    "45L(2)|M~Modificacion~@s20@"
    "160L(2)|M~Accidente~@s40@"
    "40L(2)|M~Fecha de solucion~@d6.@"
    "24L(2)|M~Hora Solución~@t1@";

// Request buttons in one row under the request list, response buttons under
// the response list.
constexpr int kButtonWidth = 46;
// For the buttons with longer captions, "Ver Documento" and "Ver Respuesta". The narrower buttons
// stand 48 apart, which leaves 2 units between them; a wide one needs more room, so "Ver
// Documento" runs from 200 to 258 and "Salir" starts at 262.
constexpr int kWideButton = 58;
constexpr int kButtonHeight = 13;
// The request list ends at 74 + 78 = 152, so this row starts 3 units below it and ends at 168,
// inside the sheet, whose bottom is 46 + 126 = 172. A taller list needs this value moved too.
constexpr int kRequestButtons = 155;
// The response list ends at 182 + 60 = 242 and the buttons end at 244 + 13 = 257, just above the
// solver's name at 259.
constexpr int kResponseButtons = 244;

}  // namespace

std::string RequestListFormat(std::string_view first_three_columns) {
  // The two parts are joined with nothing between them, so the argument must end with a complete
  // column. The explicit std::string is needed because a string_view cannot be added to a
  // character pointer.
  return std::string(first_three_columns) + kRequestLaterColumns;
}

std::string ResponseListFormat() {
  return kResponseFormat;
}

// Top to bottom: the client with the solved-requests setting, the request's
// document with "Enviar Asignacion" at its right end, the contact with the
// year setting, the reviewer and the description; the tab with the locator,
// the request list and its buttons; the group "Respuestas" with the response
// list, its buttons, the solver and the response's document.
rt::WindowDescription Layout() {
  using rt::ControlKind;
  rt::WindowDescription window;
  window.caption = "Requerimientos";
  window.width = 460;
  window.height = 282;
  window.font = rt::Font{"Arial", 8};
  window.help_id = "~Incidentes_y/o_Accidentes";
  // Fixes the parent, row and height for a button under the request list, leaving only the x
  // position and width to vary. The return type is deduced as a value, so the caller gets a
  // builder of its own and can go on chaining text and icon.
  const auto request_button = [](const char* name, int x, int width) {
    return rt::control(ControlKind::kButton, name)
        .parent(kRequestsTab)
        .at(x, kRequestButtons, width, kButtonHeight);
  };
  // The same for the response buttons, whose parent is the group "Respuestas" instead of the tab.
  const auto response_button = [](const char* name, int x, int width) {
    return rt::control(ControlKind::kButton, name)
        .parent(kGroup3)
        .at(x, kResponseButtons, width, kButtonHeight);
  };
  // Position on screen comes from the coordinates and not from the place in this list. The
  // request's insert, change and delete buttons stand last, yet their x values 56, 104 and 152
  // fill the gap between "Seleccionar" at 8 and "Ver Documento" at 200. "Enviar Asignacion" is
  // listed among the response controls but has no parent, as it belongs beside the request's
  // document at the top.
  window.controls = {
      rt::control(ControlKind::kString, kClientName).picture("@s60").at(4, 2, 288, 10),
      rt::control(ControlKind::kString, kString9).text("Zorva:BrwRSOFilt ").at(300, 2, 64, 10),
      rt::control(ControlKind::kString, kSolvedSetting).picture("@s2").at(366, 2, 14, 10),
      rt::control(ControlKind::kString, kRequestDocument).picture("@s255").at(4, 13, 376, 10),
      rt::control(ControlKind::kString, kContactName).picture("@s35").at(4, 24, 140, 10),
      rt::control(ControlKind::kString, kContactEmail).picture("@s40").at(148, 24, 148, 10),
      rt::control(ControlKind::kString, kString9b).text("Zorva:BrwRSOFiltA").at(300, 24, 64, 10),
      rt::control(ControlKind::kString, kYearSetting).picture("@s2").at(366, 24, 14, 10),
      rt::control(ControlKind::kSheet, kCurrentTab).at(4, 46, 452, 126),
      rt::control(ControlKind::kTab, kRequestsTab).text("Por Requerimiento").parent(kCurrentTab),
      rt::control(ControlKind::kString, kReviewerName).picture("@s45").at(4, 35, 140, 10),
      rt::control(ControlKind::kString, kDescription).picture("@s255").at(148, 35, 308, 10),
      rt::control(ControlKind::kPrompt, kLocatorPrompt)
          .text("Requerimiento :")
          .parent(kRequestsTab)
          .at(8, 62, 54, 10),
      rt::control(ControlKind::kEntry, kLocator)
          .picture("@s20")
          .message("Código Accidente")
          .parent(kRequestsTab)
          .at(64, 62, 60, 10),
      rt::control(ControlKind::kList, kRequestList)
          .format(RequestListFormat(kRequestFirstColumns))
          .message("Consultando Incidentes y/o Accidentes")
          .immediate()
          .page_loaded()
          .parent(kRequestsTab)
          .at(8, 74, 444, 78),
      request_button(kSelect, 8, kButtonWidth).text("&Seleccionar").icon("select.ico"),
      request_button(kButton9, 200, kWideButton).text("Ver Documento"),
      request_button(kClose, 262, kButtonWidth).text("Salir").icon("Exits.ico"),
      request_button(kHelp, 310, kButtonWidth).text("&Ayuda"),
      rt::control(ControlKind::kGroup, kGroup3).text("Respuestas").at(4, 173, 452, 108),
      rt::control(ControlKind::kList, kResponseList)
          .format(ResponseListFormat())
          .message("Browsing Records")
          .immediate()
          .page_loaded()
          .parent(kGroup3)
          .at(8, 182, 444, 60),
      rt::control(ControlKind::kButton, kButton12)
          .text("Enviar Asignacion")
          .at(384, 12, 72, kButtonHeight),
      response_button(kInsertResponse, 8, kButtonWidth).text("&Insertar").icon("A.ICO"),
      response_button(kChangeResponse, 56, kButtonWidth).text("&Cambiar").icon("c.ico"),
      response_button(kDeleteResponse, 104, kButtonWidth).text("&Borrar").icon("b.ico"),
      response_button(kButton11, 152, kWideButton).text("Ver Respuesta"),
      rt::control(ControlKind::kString, kSolverName)
          .picture("@s45")
          .parent(kGroup3)
          .at(8, 259, 200, 10),
      rt::control(ControlKind::kString, kResponseDocument)
          .picture("@s255")
          .parent(kGroup3)
          .at(8, 270, 444, 10),
      request_button(kInsertRequest, 56, kButtonWidth).text("&Insertar").icon("A.ICO"),
      request_button(kChangeRequest, 104, kButtonWidth).text("&Cambiar").icon("c.ico"),
      request_button(kDeleteRequest, 152, kButtonWidth).text("&Borrar").icon("b.ico"),
  };
  return window;
}

}  // namespace zorva::brw_rso
