/*
 * Turns a window procedure's exported name into something callable, by searching a fixed table of
 * names and function pointers from top to bottom.
 */
#include "suite/host/suite_procedures.h"

#include <array>
#include <functional>

#include "platform/runtime/text.h"
#include "suite/siblings/siblings.h"

namespace host {
namespace {

struct Named {
  std::string_view name;
  void (*procedure)();
};

// A table entry takes no arguments, so the fixed "I" is supplied here.
void ClassifiedIncidents() {
  besk::WINCLAL("I");
}
void ClassifiedContacts() {
  besk::WINCLAL("C");
}

// The size is written out, so adding an entry means raising it, or the build fails. PEX:SLCEMP and
// PEXOR:SLCEMP lead to the same procedure.
constexpr std::array<Named, 21> kProcedures = {{
    {"BESK:WINTBL", &besk::WINTBL},         {"BESK:WINCLALI", &ClassifiedIncidents},
    {"BESK:WINCLALC", &ClassifiedContacts}, {"CROLA:BRWPPT", &crola::BRWPPT},
    {"FANDO:BRWAPL", &fando::BRWAPL},       {"FANDO:BRWMDF", &fando::BRWMDF},
    {"FANDO:BRWMTZ", &fando::BRWMTZ},       {"FANDO:SLCAPL", &fando::SLCAPL},
    {"FANDO:SLCMDF", &fando::SLCMDF},       {"FANDO:SLCMTZ", &fando::SLCMTZ},
    {"HURNA:BRWARH", &hurna::BRWARH},       {"HURNA:BRWVSV", &hurna::BRWVSV},
    {"HURNA:BRWBAT", &hurna::BRWBAT},       {"MIRT:BRWTSP", &mirt::BRWTSP},
    {"MIRT:SLCTSP", &mirt::SLCTSP},         {"MIRT:SLCRSO", &mirt::SLCRSO},
    {"MIRT:SLCPROT", &mirt::SLCPROT},       {"PEX:SLCEMP", &pex::SLCEMP},
    {"PEXOR:SLCEMP", &pex::SLCEMP},         {"TAVI0:BRWPRO", &tavi0::BRWPRO},
    {"TAVI1:BRWFUN", &tavi1::BRWFUN},
}};

}  // namespace

rt::Procedure SuiteProcedure(std::string_view name) {
  // Only the wanted name is put in capitals, so an entry holding a lower-case letter would never
  // be found.
  const std::string wanted = rt::upper(rt::clip(name));
  for (const Named& named : kProcedures) {
    if (named.name == wanted) {
      return named.procedure;
    }
  }
  return {};
}

}  // namespace host
