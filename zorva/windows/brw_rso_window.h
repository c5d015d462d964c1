#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/window_description.h"

// The request browse's description ("Requerimientos") and its controls'
// use-names, in the window's order.
namespace zorva::brw_rso {

inline constexpr const char* kClientName = "?PRO:RAZONSOCIAL";
inline constexpr const char* kString9 = "?STRING9";
inline constexpr const char* kSolvedSetting = "?LOC:FILTRORSO";
inline constexpr const char* kRequestDocument = "?RSO:CODDOCTO";
inline constexpr const char* kContactName = "?PROT:NOMBRE";
inline constexpr const char* kContactEmail = "?PROT:EMAIL";
inline constexpr const char* kString9b = "?STRING9:2";
inline constexpr const char* kYearSetting = "?LOC:FILTRORSOANO";
inline constexpr const char* kCurrentTab = "?CurrentTab";
inline constexpr const char* kRequestsTab = "?Tab1";  // "Por Requerimiento"
inline constexpr const char* kReviewerName = "?LOC:REVISOR";
inline constexpr const char* kDescription = "?RSO:DESCRIPCION";
inline constexpr const char* kLocatorPrompt = "?RSO:CODACCIDENTE:PROMPT";
inline constexpr const char* kLocator = "?RSO:CODACCIDENTE";
inline constexpr const char* kRequestList = "?BROWSE:1";
inline constexpr const char* kSelect = "?Select";
inline constexpr const char* kButton9 = "?Button9";  // "Ver Documento"
inline constexpr const char* kClose = "?Close";
inline constexpr const char* kHelp = "?Help";
inline constexpr const char* kGroup3 = "?GROUP3";  // "Respuestas"
inline constexpr const char* kResponseList = "?LIST";
inline constexpr const char* kButton12 = "?Button12";  // "Enviar Asignacion"
inline constexpr const char* kInsertResponse = "?Insert:4";
inline constexpr const char* kChangeResponse = "?Change:4";
inline constexpr const char* kDeleteResponse = "?Delete:4";
inline constexpr const char* kButton11 = "?Button11";  // "Ver Respuesta"
inline constexpr const char* kSolverName = "?LOC:SOLUCIONADOR";
inline constexpr const char* kResponseDocument = "?RSOS:CODDOCTO";
inline constexpr const char* kInsertRequest = "?Insert:3";
inline constexpr const char* kChangeRequest = "?Change:3";
inline constexpr const char* kDeleteRequest = "?Delete:3";

// The request list's column format with its first three columns (number,
// priority, state) as given, which the reviewer windows draw wider.
std::string RequestListFormat(std::string_view first_three_columns);
inline constexpr std::string_view kRequestFirstColumns =
    "26L(2)|M~Requerimiento~@N10@"
    "24L(2)|M~Prioridad~@n3@"
    "25R(2)|M~Estado~L(2)@n3@";
// The response list's column format, shared with the reviewer windows.
std::string ResponseListFormat();

// The window as designed; the frame adds its toolbar above it.
rt::WindowDescription Layout();

}  // namespace zorva::brw_rso
