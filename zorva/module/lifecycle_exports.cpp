// The lifecycle's entries of the export table.
#include "platform/appkit/error_class.h"
#include "platform/appkit/ini_class.h"
#include "zorva/module/exports.h"
#include "zorva/module/lifecycle.h"

namespace zorva {
namespace {

void LoadEntry() {
  Load();
}

void UnloadEntry() {
  Unload();
}

void InitEntry(void* errors, void* settings) {
  INIT(static_cast<appkit::ErrorClass*>(errors), static_cast<appkit::INIClass*>(settings));
}

void KillEntry() {
  KILL();
}

const ExportRegistration kLoad{"ZORVA:LOAD", ZORVA_EXPORT_LOAD, &LoadEntry};
const ExportRegistration kUnload{"ZORVA:UNLOAD", ZORVA_EXPORT_UNLOAD, &UnloadEntry};
// The table keeps every function as zorva_export_function; the host casts
// INIT's back to zorva_init_function before calling it.
const ExportRegistration kInit{"ZORVA:INIT", ZORVA_EXPORT_INIT,
                               reinterpret_cast<zorva_export_function>(&InitEntry)};
const ExportRegistration kKill{"ZORVA:KILL", ZORVA_EXPORT_KILL, &KillEntry};

}  // namespace
}  // namespace zorva
