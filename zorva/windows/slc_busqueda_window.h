#pragma once

#include "platform/runtime/window_description.h"

// The search window's description ("Buscar en el Soporte"): the words and
// the filters on top, the ranked results below, the buttons at the bottom.
namespace zorva::slc_busqueda {

inline constexpr const char* kWords = "?LOC:PALABRAS";
inline constexpr const char* kSearch = "?Buscar";
inline constexpr const char* kClient = "?LOC:CLIENTE";
inline constexpr const char* kClientLookup = "?BuscarCliente";
inline constexpr const char* kReviewer = "?LOC:REVISOR";
inline constexpr const char* kReviewerLookup = "?BuscarRevisor";
inline constexpr const char* kSupportType = "?LOC:SOPORTE";
inline constexpr const char* kSupportTypeLookup = "?BuscarSoporte";
inline constexpr const char* kApplication = "?LOC:APLICATIVO";
inline constexpr const char* kState = "?LOC:ESTADO";
inline constexpr const char* kFrom = "?LOC:DESDE";
inline constexpr const char* kTo = "?LOC:HASTA";
inline constexpr const char* kResults = "?ListaResultados";
inline constexpr const char* kSummary = "?LOC:RESUMEN";
inline constexpr const char* kOpen = "?Abrir";
inline constexpr const char* kClose = "?Close";
inline constexpr const char* kHelp = "?Help";

// The state filter's stored values.
inline constexpr const char* kAnyState = "T";
inline constexpr const char* kOpenState = "A";
inline constexpr const char* kSolvedState = "D";

// The window as designed; the frame adds its toolbar above it.
rt::WindowDescription Layout();

}  // namespace zorva::slc_busqueda
