#pragma once

#include <filesystem>

namespace host {

// Where the programs find what they need: the installed programs in bin/ and
// those of the build tree (the build lays its bin/, lib/zorva/ and
// share/zorva/ out as the install does), both relative to the program's own
// folder, so neither needs an environment variable.

// The support module's library: ZORVA_MODULE when set (a module of another
// build), else lib/zorva/libzorva.so beside the program's bin/.
std::filesystem::path DefaultModuleFile();

// The read-only data: share/zorva/ beside the program's bin/ (help pages,
// icons, the assignment e-mail's body template).
std::filesystem::path DataFolder();

}  // namespace host
