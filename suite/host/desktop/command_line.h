#pragma once

#include <optional>
#include <string>

namespace host {

// The desktop program's own options, answered before anything starts (no
// screen is needed for them): "--help" (-h) prints what the program does and
// which settings it reads, "--version" (-V) the build's version. Anything
// else is left to Qt (-platform, -style…). The exit status when the program
// is to end here, with what to print in `out`; nothing when it runs.
std::optional<int> AnswerCommandLine(int argc, char** argv, std::string& out);

}  // namespace host
