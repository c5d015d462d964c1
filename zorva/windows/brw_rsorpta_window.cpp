#include "zorva/windows/brw_rsorpta_window.h"

#include "zorva/windows/brw_rso_window.h"

namespace zorva::brw_rsorpta {

// The sheet fills the window; the locator and the request list on top, the
// client, contact and reviewer lines beside the request buttons, the group
// "Respuestas" with the response list, its buttons and the solver, then the
// conclusion and the document of the highlighted response. The group is as
// wide as the response list it holds.
rt::WindowDescription Layout() {
  using rt::ControlKind;
  rt::WindowDescription window;
  window.caption = "Respuestas a Requerimientos por Revisor";
  window.width = 465;
  window.height = 280;
  window.font = rt::Font{"Arial", 8};
  window.help_id = "~Incidentes_y/o_Accidentes";
  // The request browse's help id: the window's own page is named apart.
  window.help_page = "respuestas_por_revisor.html";
  const auto in_tab = [](ControlKind kind, const char* name) {
    return rt::control(kind, name).parent(kRequestsTab);
  };
  const auto in_group = [](ControlKind kind, const char* name) {
    return rt::control(kind, name).parent(kGroup3);
  };
  window.controls = {
      rt::control(ControlKind::kSheet, kCurrentTab).at(0, 0, 465, 280),
      rt::control(ControlKind::kTab, kRequestsTab).text("Por Requerimiento").parent(kCurrentTab),
      in_tab(ControlKind::kEntry, kLocator)
          .picture("@s20")
          .message("Código Accidente")
          .at(67, 17, 60, 10),
      in_tab(ControlKind::kPrompt, kLocatorPrompt).text("Requerimiento :").at(15, 17, 52, 10),
      in_tab(ControlKind::kList, kRequestList)
          .format(brw_rso::RequestListFormat(kRequestFirstColumns))
          .immediate()
          .page_loaded()
          .at(6, 30, 440, 97),
      in_tab(ControlKind::kString, kClientName).picture("@s60").at(8, 130, 262, 10),
      in_tab(ControlKind::kString, kReviewerName).picture("@s45").at(8, 152, 262, 10),
      in_tab(ControlKind::kButton, kButton10).text("Cambiar").icon("c.ico").at(275, 130, 69, 14),
      in_tab(ControlKind::kButton, kButton9).text("Ver Documento").at(370, 147, 69, 17),
      in_tab(ControlKind::kButton, kClose).text("Salir").icon("Exits.ico").at(353, 130, 37, 14),
      in_tab(ControlKind::kButton, kHelp).text("&Ayuda").at(397, 130, 45, 14),
      in_tab(ControlKind::kString, kContactName).picture("@s35").at(8, 141, 262, 10),
      in_tab(ControlKind::kGroup, kGroup3).text("Respuestas").at(3, 162, 447, 94),
      in_group(ControlKind::kList, kResponseList)
          .format(brw_rso::ResponseListFormat())
          .message("Browsing Records")
          .immediate()
          .page_loaded()
          .at(8, 173, 440, 64),
      in_group(ControlKind::kString, kSolverName).picture("@s45").at(8, 240, 236, 10),
      in_group(ControlKind::kButton, kInsertResponse)
          .text("&Insertar")
          .icon("A.ICO")
          .at(247, 239, 49, 14),
      in_group(ControlKind::kButton, kChangeResponse)
          .text("&Cambiar")
          .icon("c.ico")
          .at(299, 239, 51, 14),
      in_group(ControlKind::kButton, kDeleteResponse)
          .text("&Borrar")
          .icon("b.ico")
          .at(355, 239, 43, 14),
      in_tab(ControlKind::kString, kConclusion).picture("@s255").at(7, 258, 360, 10),
      in_tab(ControlKind::kButton, kButton11).text("Ver Respuesta").at(371, 259, 69, 17),
      in_tab(ControlKind::kString, kResponseDocument).picture("@s255").at(7, 268, 360, 10),
  };
  return window;
}

}  // namespace zorva::brw_rsorpta
