#pragma once

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

// The staff members module.
namespace tavi1 {

// TAVI1:INIT and TAVI1:KILL: the host's error handler and settings manager
// (either may be null) for the module's windows.
void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings);
void KILL();

// The staff members ("Funcionarios"): registered here; with GlobalRequest 4
// the chosen one stays in FUN.
void BRWFUN();

}  // namespace tavi1
