#pragma once

#include "platform/runtime/window_description.h"

// The reviewer browse's description ("Respuestas a Requerimientos por
// Revisor") and its controls' use-names, in the window's order; the sheet
// that holds them comes first.
namespace zorva::brw_rsorpta {

inline constexpr const char* kCurrentTab = "?CurrentTab";
inline constexpr const char* kRequestsTab = "?Tab1";  // "Por Requerimiento"
inline constexpr const char* kLocator = "?RSO:CODACCIDENTE";
inline constexpr const char* kLocatorPrompt = "?RSO:CODACCIDENTE:PROMPT";
inline constexpr const char* kRequestList = "?BROWSE:1";
inline constexpr const char* kClientName = "?PRO:RAZONSOCIAL";
inline constexpr const char* kReviewerName = "?LOC:REVISOR";
inline constexpr const char* kButton10 = "?Button10";  // "Cambiar": the request form
inline constexpr const char* kButton9 = "?Button9";    // "Ver Documento"
inline constexpr const char* kClose = "?Close";
inline constexpr const char* kHelp = "?Help";
inline constexpr const char* kContactName = "?PROT:NOMBRE";
inline constexpr const char* kGroup3 = "?GROUP3";  // "Respuestas"
inline constexpr const char* kResponseList = "?LIST";
inline constexpr const char* kSolverName = "?LOC:SOLUCIONADOR";
inline constexpr const char* kInsertResponse = "?Insert:4";
inline constexpr const char* kChangeResponse = "?Change:4";
inline constexpr const char* kDeleteResponse = "?Delete:4";
inline constexpr const char* kConclusion = "?RSOS:CONCLUSION";
inline constexpr const char* kButton11 = "?Button11";  // "Ver Respuesta"
inline constexpr const char* kResponseDocument = "?RSOS:CODDOCTO";

// The request list's first three columns, wider than the request browse's.
inline constexpr const char* kRequestFirstColumns =
    "78L(1)|M~Requerimiento~@N10@"
    "32R(1)|M~Prioridad~L(2)@n3@"
    "25R(2)|M~Estado~L(2)@n3@";

// The window as designed; the frame adds its toolbar above it.
rt::WindowDescription Layout();

}  // namespace zorva::brw_rsorpta
