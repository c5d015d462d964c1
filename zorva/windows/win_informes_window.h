#pragma once

#include "platform/runtime/window_description.h"

// The reports window's description ("Informes del Soporte"): the report and
// its filters on top, the report's table on the left, its chart beside it,
// the buttons at the bottom.
namespace zorva::win_informes {

inline constexpr const char* kReport = "?LOC:INFORME";
inline constexpr const char* kFrom = "?LOC:DESDE";
inline constexpr const char* kTo = "?LOC:HASTA";
inline constexpr const char* kClient = "?LOC:CLIENTE";
inline constexpr const char* kApplication = "?LOC:APLICATIVO";
inline constexpr const char* kReviewer = "?LOC:REVISOR";
inline constexpr const char* kSupportType = "?LOC:SOPORTE";
inline constexpr const char* kRun = "?Calcular";
// One list per family of reports; only the one of the chosen report shows.
inline constexpr const char* kEffortList = "?ListaEsfuerzo";
inline constexpr const char* kOutcomeList = "?ListaResultados";
inline constexpr const char* kSolveTimeList = "?ListaTiempos";
inline constexpr const char* kChart = "?Grafico";
inline constexpr const char* kSummary = "?LOC:RESUMEN";
inline constexpr const char* kExportCsv = "?ExportarCSV";
inline constexpr const char* kExportPdf = "?ExportarPDF";
inline constexpr const char* kClose = "?Close";
inline constexpr const char* kHelp = "?Help";

// The window as designed; the frame adds its toolbar above it.
rt::WindowDescription Layout();

// The box shown while a report takes long: what is being summed, and the
// button that stops it.
inline constexpr const char* kProgressText = "?LOC:PROGRESO";
inline constexpr const char* kProgressCancel = "?Cancelar";
rt::WindowDescription ProgressLayout();

}  // namespace zorva::win_informes
