#pragma once

#include <string_view>

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

// The reports module: classified requests and the reference tables.
namespace besk {

// BESK:INIT and BESK:KILL: the host's error handler and settings manager
// (either may be null) for the module's windows.
void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings);
void KILL();

// The reference tables ("Tablas de Referencia"): one row per table, opening
// its browse on this thread.
void WINTBL();

// The requests classified by support type and state ("Requerimientos
// Clasificados"), or by state and support type. `kind` "I" opens it as a
// report, "C" as a query (either case); any other kind is told to the user
// and opens nothing (response 2). With GlobalRequest 4 the chosen request
// stays in RSO.
void WINCLAL(std::string_view kind);

}  // namespace besk
