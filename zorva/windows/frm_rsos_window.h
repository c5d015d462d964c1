#pragma once

#include "platform/runtime/window_description.h"

// The response form's description and its controls' use-names, in the
// window's order.
namespace zorva::frm_rsos {

inline constexpr const char* kRequestNumber = "?RSO:CODACCIDENTE";  // above the sheet
inline constexpr const char* kCurrentTab = "?CurrentTab";
inline constexpr const char* kTabGeneral = "?Tab:1";
inline constexpr const char* kTabSolution = "?Tab:2";
inline constexpr const char* kTabAttachments = "?Tab:3";
inline constexpr const char* kCodAccidente = "?RSOS:CODACCIDENTE";
inline constexpr const char* kCnsPrompt = "?INS:CODSOLUCION:PROMPT";
inline constexpr const char* kCns = "?RSOS:CNS";
inline constexpr const char* kFecSolPrompt = "?INS:FEC_SOL:PROMPT";
inline constexpr const char* kFecSol = "?RSOS:FEC_SOL";
inline constexpr const char* kButton5 = "?Button5";  // calendar
inline constexpr const char* kHoraSolucionPrompt = "?INS:HORA_SOLUCION:PROMPT";
inline constexpr const char* kHoraSolucion = "?RSOS:HORA_SOLUCION";
inline constexpr const char* kSolverPrompt = "?INS:EMPLEADO:PROMPT";
inline constexpr const char* kIdFuncionario = "?RSOS:IDFUNCIONARIO";
inline constexpr const char* kButton6 = "?Button6";  // solver lookup
inline constexpr const char* kNmbSol = "?LOC:NMBSOL";
inline constexpr const char* kTiempoPrompt = "?RSOS:TIEMPO:PROMPT";
inline constexpr const char* kTiempo = "?RSOS:TIEMPO";
inline constexpr const char* kPrivado = "?RSOS:PRIVADO";
inline constexpr const char* kTpSolucionPrompt = "?RSOS:TPSOLUCION:PROMPT";
inline constexpr const char* kTpSolucion = "?RSOS:TPSOLUCION";
inline constexpr const char* kIndDefintivaPrompt = "?RSOS:INDDEFINTIVA:PROMPT";
inline constexpr const char* kIndDefintiva = "?RSOS:INDDEFINTIVA";
inline constexpr const char* kCodMdfPrompt = "?RSOS:CODMDF:PROMPT";
inline constexpr const char* kCodMdf = "?RSOS:CODMDF";
inline constexpr const char* kButton7 = "?Button7";  // modification or proposal lookup
inline constexpr const char* kLookupFile = "?LookupFile";
inline constexpr const char* kCodDoctoPrompt = "?RSOS:CODDOCTO:PROMPT";
inline constexpr const char* kCodDocto = "?RSOS:CODDOCTO";
inline constexpr const char* kConclusion = "?RSOS:CONCLUSION";
inline constexpr const char* kList = "?LIST";  // the response's attachments
inline constexpr const char* kInsert = "?Insert";
inline constexpr const char* kChange = "?Change";
inline constexpr const char* kDelete = "?Delete";
inline constexpr const char* kButton8 = "?Button8";  // "Ver Respuesta"
inline constexpr const char* kOk = "?OK";
inline constexpr const char* kCancel = "?Cancel";
inline constexpr const char* kHelp = "?Help";

// The drop lists' items: the solution type stores the text shown, the state
// the digit after each "#".
inline constexpr const char* kSolutionTypes = "Directa|Modificacion|Propuesta";
inline constexpr const char* kStates = "1-Definitiva|#1|2-Cliente|#2|3-Korvex|#3|0-Sin Definir|#0";

// The window as designed; the frame adds its toolbar above it.
rt::WindowDescription Layout();

}  // namespace zorva::frm_rsos
