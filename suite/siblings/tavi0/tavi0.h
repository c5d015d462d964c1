#pragma once

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

// The clients module.
namespace tavi0 {

// TAVI0:INIT and TAVI0:KILL: the host's error handler and settings manager
// (either may be null) for the module's windows.
void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings);
void KILL();

// The clients ("Clientes"): registered here; with GlobalRequest 4 the chosen
// one stays in PRO.
void BRWPRO();

}  // namespace tavi0
