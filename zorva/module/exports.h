#pragma once

#include "suite/host/export_table.h"

extern "C" {
// The library's one exported symbol: every export registered below.
const zorva_export_table* zorva_exports();
}

namespace zorva {

// Adds one export to the library's table. Each folder of the module declares
// one for each of its procedures, at namespace scope in its own source file:
//
//   const zorva::ExportRegistration kBrwRsoExport{"ZORVA:BRWRSO", &zorva::BrwRSO};
//
// Registrations run while the library loads; the table is complete before
// the host can ask for it.
class ExportRegistration {
 public:
  // A window procedure.
  ExportRegistration(const char* name, void (*procedure)());
  // A window procedure opened at one record, by its number.
  ExportRegistration(const char* name, zorva_procedure_at procedure);
  ExportRegistration(const char* name, zorva_export_kind kind, zorva_export_function function);
};

}  // namespace zorva
