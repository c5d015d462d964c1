#pragma once

#include <string>
#include <vector>

#include "tests/zorva/module/module_database.h"

namespace zorva_test {

// The procedures the tree lists only for users allowed to run them (21 nodes:
// one procedure has two).
inline const std::vector<std::string> kTreeProcedures = {
    "zorva:BrwRSO", "zorva:BrwRSOrpta", "Fando:BrwMTZ",     "Fando:BrwMDF",  "Fando:BrwAPL",
    "MiRT:SlcRSO",  "Besk:WinClaLC",    "Zorva:SlcRSOrpta", "Fando:SlcAPL",  "Pex:SlcEMP",
    "Mirt:SlcTSP",  "Fando:SlcMDF",     "Fando:SlcMTZ",     "Besk:WinClaLI", "Besk:WinTbl",
    "Mirt:BrwTSP",  "Tavi0:BrwPro",     "Tavi1:BrwFUN",     "Hurna:BrwARH",  "Hurna:BrwVSV",
};

// The signed-in user's group may run exactly the procedures given.
class TreeDatabaseTest : public ModuleDatabaseTest {
 protected:
  void Allow(const std::vector<std::string>& procedures) {
    for (const std::string& procedure : procedures) {
      add_group_rights(procedure, "11111");
    }
  }
  void AllowEverything() { Allow(kTreeProcedures); }
};

}  // namespace zorva_test
