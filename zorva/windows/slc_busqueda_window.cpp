/*
 * Builds the description of the support search window as data: nothing here runs a search or opens
 * a request. Layout sets the window's own properties first, then lists the controls from the
 * search words down to the row of buttons. Use-names and the state filter's values come from the
 * header and the application choices from frm_rso, so other code can name the same controls and
 * values through those constants. Each call returns a fresh description and keeps no state.
 */
#include "zorva/windows/slc_busqueda_window.h"

#include <string>

#include "zorva/windows/frm_rso_window.h"

namespace zorva::slc_busqueda {
namespace {

// The first five columns take 52 + 40 + 86 + 70 + 44 = 292 units, which leaves about 156 of the
// list's 448 for the last one; its 600 units run past the right edge.
constexpr const char* kResultFormat =
    "52R(2)|M~Requerimiento~L(2)@n10@"
    "40L(2)|M~Fecha~@d06@"
    "86L(2)|M~Cliente~@s200@"
    "70L(2)|M~Revisor~@s45@"
    "44L(2)|M~Estado~@s12@"
    "600L(2)|M~Coincidencia~@s255@";

constexpr int kLookupWidth = 12;
// Shared by the entries and the "..." buttons, so a lookup stands level with the entry it serves.
constexpr int kRowHeight = 12;

}  // namespace

rt::WindowDescription Layout() {
  using rt::ControlKind;
  rt::WindowDescription window;
  window.caption = "Buscar en el Soporte";
  window.width = 460;
  window.height = 280;
  window.font = rt::Font{"Arial", 8};
  window.help_id = "~Buscar_en_el_Soporte";
  // Two units lower and two shorter than a row: for y = 22 the prompt spans 24 to 34 and ends
  // level with its entry.
  const auto prompt = [](const char* name, const char* text, int x, int y, int width) {
    return rt::control(ControlKind::kPrompt, name).text(text).at(x, y + 2, width, 10);
  };
  const auto lookup = [](const char* name, const char* tip, int x, int y) {
    return rt::control(ControlKind::kButton, name)
        .text("...")
        .tip(tip)
        .at(x, y, kLookupWidth, kRowHeight);
  };
  window.controls = {
      prompt("?PromptPalabras", "&Buscar:", 6, 6, 30),
      rt::control(ControlKind::kEntry, kWords)
          .picture("@s200")
          .tip("Palabras a buscar; \"entre comillas\" una frase, -palabra la excluye")
          .message("Palabras a buscar en requerimientos, respuestas y documentos")
          .at(38, 6, 336, kRowHeight),
      rt::control(ControlKind::kButton, kSearch).text("Buscar").default_button().at(380, 5, 74, 14),
      prompt("?PromptCliente", "Cliente:", 6, 22, 30),
      rt::control(ControlKind::kEntry, kClient).picture("@s20").at(38, 22, 60, kRowHeight),
      lookup(kClientLookup, "Elegir el cliente", 100, 22),
      prompt("?PromptRevisor", "Revisor:", 118, 22, 30),
      rt::control(ControlKind::kEntry, kReviewer).picture("@s20").at(150, 22, 60, kRowHeight),
      lookup(kReviewerLookup, "Elegir el revisor", 212, 22),
      prompt("?PromptSoporte", "Tipo de soporte:", 232, 22, 56),
      rt::control(ControlKind::kEntry, kSupportType).picture("@s12").at(290, 22, 60, kRowHeight),
      lookup(kSupportTypeLookup, "Elegir el tipo de soporte", 352, 22),
      prompt("?PromptAplicativo", "Aplicativo:", 6, 38, 40),
      rt::control(ControlKind::kDropList, kApplication)
          .items(std::string{"(Todos)|#|"} + frm_rso::kApplicationItems)
          .at(48, 38, 120, 60),
      prompt("?PromptEstado", "Estado:", 174, 38, 28),
      rt::control(ControlKind::kDropList, kState)
          .items(std::string{"(Todos)|#"} + kAnyState + "|Abiertos|#" + kOpenState +
                 "|Con respuesta definitiva|#" + kSolvedState)
          .at(202, 38, 100, 40),
      prompt("?PromptDesde", "Desde:", 308, 38, 24),
      rt::control(ControlKind::kEntry, kFrom).picture("@d6").at(334, 38, 48, kRowHeight),
      prompt("?PromptHasta", "Hasta:", 384, 38, 22),
      rt::control(ControlKind::kEntry, kTo).picture("@d6").at(406, 38, 48, kRowHeight),
      rt::control(ControlKind::kList, kResults)
          .format(kResultFormat)
          .message("Enter o doble clic abre el requerimiento")
          .page_loaded()
          .at(6, 56, 448, 190),
      rt::control(ControlKind::kString, kSummary).at(6, 254, 280, 10),
      rt::control(ControlKind::kButton, kOpen).text("&Abrir").at(300, 251, 46, 14),
      rt::control(ControlKind::kButton, kClose)
          .text("Salir")
          .icon("Exits.ico")
          .at(352, 251, 46, 14),
      rt::control(ControlKind::kButton, kHelp).text("&Ayuda").at(404, 251, 46, 14),
  };
  return window;
}

}  // namespace zorva::slc_busqueda
