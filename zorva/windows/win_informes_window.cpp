/*
 * Describes two windows as data: the reports window, and the small box with a text and a cancel
 * button that goes with a long calculation. Layout places three result lists on the same spot, one
 * for each family of reports, and starts with only the effort list showing. Whatever code handles
 * the chosen report has to switch the lists' visibility, since nothing here ties a report's number
 * to its list. Both functions build a new description on each call and share no state.
 */
#include "zorva/windows/win_informes_window.h"

#include <string>

#include "zorva/windows/frm_rso_window.h"

namespace zorva::win_informes {
namespace {

// Values 1 to 5 are the effort reports, 6 and 7 the results by period, 8 and 9 the solving times.
// When reordering, keep each text with its number, because the number is the item's value.
constexpr const char* kReportItems =
    "Esfuerzo por solucionador|#1|Esfuerzo por cliente|#2|Esfuerzo por aplicativo|#3|"
    "Esfuerzo por tipo de soporte|#4|Esfuerzo por tipo de solución|#5|Resultados por semana|#6|"
    "Resultados por mes|#7|Tiempo de solución por revisor|#8|"
    "Tiempo de solución por tipo de soporte|#9";
// The columns add up to 90 + 3 * 50 = 240 units, within the 270 that each list is wide; the other
// two formats take 230 and 244. A wider column has to stay inside that limit to remain fully in
// view.
constexpr const char* kEffortFormat =
    "90L(2)|M~Grupo~@s45@50R(2)|M~Minutos~L@s14@50R(2)|M~Respuestas~L@s14@"
    "50R(2)|M~Sin minutos~L@s14@";
constexpr const char* kOutcomeFormat =
    "60L(2)|M~Periodo~@s10@50R(2)|M~Abiertos~L@s14@50R(2)|M~Resueltos~L@s14@"
    "70R(2)|M~Pendientes al cierre~L@s14@";
constexpr const char* kSolveTimeFormat =
    "90L(2)|M~Grupo~@s45@44R(2)|M~Resueltos~L@s14@50R(2)|M~Mediana (h)~L@s14@"
    "60R(2)|M~Percentil 90 (h)~L@s14@";
constexpr int kRowHeight = 12;

}  // namespace

rt::WindowDescription Layout() {
  using rt::ControlKind;
  rt::WindowDescription window;
  window.caption = "Informes del Soporte";
  window.width = 560;
  window.height = 300;
  window.font = rt::Font{"Arial", 8};
  window.help_id = "~Informes_del_Soporte";
  const auto prompt = [](const char* name, const char* text, int x, int y, int width) {
    return rt::control(ControlKind::kPrompt, name).text(text).at(x, y + 2, width, 10);
  };
  // The position is fixed here so that the three lists cover exactly the same area and swapping
  // them moves nothing else. They end at x = 276, six units before the chart.
  const auto list = [](const char* name, const char* format) {
    return rt::control(ControlKind::kList, name).format(format).at(6, 56, 270, 200);
  };
  // Both dates are marked required, unlike the client, application, reviewer and support type
  // filters. The last two lists are hidden because they would otherwise overlap the first.
  window.controls = {
      prompt("?PromptInforme", "&Informe:", 6, 6, 32),
      rt::control(ControlKind::kDropList, kReport)
          .items(kReportItems)
          .tip("El informe a calcular")
          .at(40, 6, 150, 120),
      prompt("?PromptDesde", "Desde:", 198, 6, 24),
      rt::control(ControlKind::kEntry, kFrom).picture("@d6").required().at(224, 6, 48, kRowHeight),
      prompt("?PromptHasta", "Hasta:", 278, 6, 22),
      rt::control(ControlKind::kEntry, kTo).picture("@d6").required().at(302, 6, 48, kRowHeight),
      rt::control(ControlKind::kButton, kRun).text("&Calcular").default_button().at(480, 5, 74, 14),
      prompt("?PromptCliente", "Cliente:", 6, 24, 30),
      rt::control(ControlKind::kEntry, kClient).picture("@s20").at(40, 24, 60, kRowHeight),
      prompt("?PromptAplicativo", "Aplicativo:", 106, 24, 40),
      rt::control(ControlKind::kDropList, kApplication)
          .items(std::string{"(Todos)|#|"} + frm_rso::kApplicationItems)
          .at(148, 24, 110, 60),
      prompt("?PromptRevisor", "Revisor:", 264, 24, 30),
      rt::control(ControlKind::kEntry, kReviewer).picture("@s20").at(296, 24, 60, kRowHeight),
      prompt("?PromptSoporte", "Tipo de soporte:", 362, 24, 56),
      rt::control(ControlKind::kEntry, kSupportType).picture("@s12").at(420, 24, 60, kRowHeight),
      list(kEffortList, kEffortFormat),
      list(kOutcomeList, kOutcomeFormat).hidden(),
      list(kSolveTimeList, kSolveTimeFormat).hidden(),
      rt::control(ControlKind::kChart, kChart).at(282, 56, 272, 200),
      rt::control(ControlKind::kString, kSummary).at(6, 266, 270, 10),
      rt::control(ControlKind::kButton, kExportCsv)
          .text("&Exportar CSV...")
          .tip("Guardar la tabla del informe para una hoja de cálculo")
          .at(282, 263, 66, 14),
      rt::control(ControlKind::kButton, kExportPdf)
          .text("Exportar &PDF...")
          .tip("Guardar la tabla y el gráfico del informe como documento PDF")
          .at(354, 263, 66, 14),
      rt::control(ControlKind::kButton, kClose)
          .text("Salir")
          .icon("Exits.ico")
          .at(426, 263, 62, 14),
      rt::control(ControlKind::kButton, kHelp).text("&Ayuda").at(494, 263, 60, 14),
  };
  return window;
}

// The box cannot be resized, so its fixed positions hold: the button sits centred, with 84 units
// on either side of its 52.
rt::WindowDescription ProgressLayout() {
  using rt::ControlKind;
  rt::WindowDescription box;
  box.caption = "Informes del Soporte";
  box.width = 220;
  box.height = 56;
  box.font = rt::Font{"Arial", 8};
  box.resizable = false;
  // Cancel is the default button, so pressing Enter in this box asks to stop the report.
  box.controls = {
      rt::control(ControlKind::kString, kProgressText).at(8, 8, 204, 20),
      rt::control(ControlKind::kButton, kProgressCancel)
          .text("Cancelar")
          .default_button()
          .at(84, 34, 52, 14),
  };
  return box;
}

}  // namespace zorva::win_informes
