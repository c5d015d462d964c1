#pragma once

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

// The proposals module.
namespace crola {

// CROLA:INIT and CROLA:KILL: the host's error handler and settings manager
// (either may be null) for the module's windows.
void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings);
void KILL();

// The proposals made to clients ("Propuestas"): registered here; with
// GlobalRequest 4 the chosen one stays in PPT.
void BRWPPT();

}  // namespace crola
