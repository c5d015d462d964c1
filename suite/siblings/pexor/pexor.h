#pragma once

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

// The employees module.
namespace pex {

// PEXOR:INIT and PEXOR:KILL: the host's error handler and settings manager
// (either may be null) for the module's windows.
void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings);
void KILL();

// The employees ("Empleados"); with GlobalRequest 4 the chosen one stays in EMP.
void SLCEMP();

}  // namespace pex
