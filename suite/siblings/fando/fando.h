#pragma once

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

// The applications module: applications, their modifications and updates.
namespace fando {

// FANDO:INIT and FANDO:KILL: the host's error handler and settings manager
// (either may be null) for the module's windows.
void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings);
void KILL();

// Registered here (insert, change, delete), and selectable with GlobalRequest
// 4: the chosen row stays in APL, MDF or MTZ.
void BRWAPL();
void BRWMDF();
void BRWMTZ();

// The same tables to look up or consult, without changing them.
void SLCAPL();
void SLCMDF();
void SLCMTZ();

}  // namespace fando
