#pragma once

#include <filesystem>

namespace rt {

// The folder holding the running program's file, with links resolved; empty
// when the system cannot tell.
std::filesystem::path program_folder();

}  // namespace rt
