/*
 * Turns a procedure name into a running thread: the name is looked up in a fixed table of
 * functions and the first match is started.
 */
#include "zorva/tree/procedure_launch.h"

#include <array>

#include "platform/runtime/text.h"
#include "zorva/module/suite_services.h"
#include "zorva/requests/brw_rso.h"
#include "zorva/reviewer/brw_rsorpta.h"
#include "zorva/reviewer/slc_rsorpta.h"

namespace zorva {
namespace {

struct Launch {
  std::string_view name;
  // A plain function pointer, so a procedure that needs an argument is wrapped in a lambda without
  // captures, as the two WINCLAL entries do.
  void (*procedure)();
};

// In the order names are compared.
constexpr std::array<Launch, 20> kLaunches = {{
    {"zorva:BrwRSO", &zorva::BrwRSO},
    {"Fando:BrwMTZ", &fando::BRWMTZ},
    {"Fando:BrwMDF", &fando::BRWMDF},
    {"Fando:BrwAPL", &fando::BRWAPL},
    {"MiRT:SlcRSO", &mirt::SLCRSO},
    {"Fando:SlcAPL", &fando::SLCAPL},
    {"Pex:SlcEMP", &pex::SLCEMP},
    {"Mirt:SlcTSP", &mirt::SLCTSP},
    {"Fando:SlcMDF", &fando::SLCMDF},
    {"Fando:SlcMTZ", &fando::SLCMTZ},
    {"Besk:WinTbl", &besk::WINTBL},
    {"Besk:WinClaLI", [] { besk::WINCLAL("I"); }},
    {"Besk:WinClaLC", [] { besk::WINCLAL("C"); }},
    {"Mirt:BrwTSP", &mirt::BRWTSP},
    {"Tavi0:BrwPro", &tavi0::BRWPRO},
    {"Tavi1:BrwFUN", &tavi1::BRWFUN},
    {"Hurna:BrwARH", &hurna::BRWARH},
    {"Hurna:BrwVSV", &hurna::BRWVSV},
    {"zorva:BrwRSOrpta", &zorva::BrwRSOrpta},
    {"Zorva:SlcRSOrpta", &zorva::SlcRSOrpta},
}};

}  // namespace

rt::ThreadNumber LaunchProcedure(std::string_view name) {
  // Both sides are upper-cased because the table mixes cases and the tree stores its names in
  // upper case: "ZORVA:BRWRSO" matches "zorva:BrwRSO".
  const std::string wanted = rt::upper(rt::clip(name));
  for (const Launch& launch : kLaunches) {
    if (rt::upper(launch.name) == wanted) {
      return rt::start(launch.procedure, kLaunchStackBytes);
    }
  }
  return 0;
}

}  // namespace zorva
