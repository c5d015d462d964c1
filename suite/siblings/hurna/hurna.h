#pragma once

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

// The administration module: installed files, user variables, user processes.
namespace hurna {

// HURNA:INIT and HURNA:KILL: the host's error handler and settings manager
// (either may be null) for the module's windows.
void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings);
void KILL();

// The files each application installs ("Instalación de Archivos").
void BRWARH();
// The user variables ("Variables Generales de Usuario"): an administrator
// sees every variable the suite has read and changes its value.
void BRWVSV();
// The processes the users defined ("Definidos por Usuario").
void BRWBAT();

}  // namespace hurna
