#pragma once

#include <atomic>
#include <cstdint>

#include "zorva/module/suite_services.h"

namespace appkit {
class ErrorClass;
class FuzzyClass;
class INIClass;
class TranslatorClass;
}  // namespace appkit

namespace zorva {

// The module-wide objects, one of each per loaded module, built by Load() and
// destroyed by Unload() (lifecycle.h). Reaching one outside those two is a
// program error the module does not check, as a window procedure relies on
// the module having been loaded.
appkit::TranslatorClass& ModuleTranslator();
appkit::FuzzyClass& ModuleFuzzy();
appkit::ErrorClass& ModuleErrors();
appkit::INIClass& ModuleIni();

// The error handler every window of the module names its procedure to and
// every file manager reports through: ModuleErrors from loading, the host's
// once INIT hands one over.
extern std::atomic<appkit::ErrorClass*> ErrorHandler;
// The settings manager in force: ModuleIni from loading, the host's once INIT
// hands one over. No window reads or writes settings through it.
extern std::atomic<appkit::INIClass*> SettingsManager;

// Shared by every procedure thread. Texts keep a lock of their own so a
// reader never sees half of a write; the behaviour is that of plain shared
// variables (the last write wins).
//
// The folder of the support documents, from the user variable "VSO:pathDocto".
extern kd70::SharedText<255> DocumentPath;
// The name of the assignment e-mail's message file.
extern kd70::SharedText<255> MessageFileName;
// The document a "Ver Documento" or "Ver Respuesta" button hands to the opener.
extern kd70::SharedText<255> DocumentToOpen;
// 1 while the request form is opened from the reviewer browse.
extern std::atomic<std::uint8_t> OpenedFromReviewer;

// The module's settings file, taken from the current folder at loading.
inline constexpr const char* kSettingsFile = "ZORVA.INI";

}  // namespace zorva
