#pragma once

#include <filesystem>

namespace rt {

// The folder of the running program's own file, with links resolved; empty
// when the system cannot tell. The installed programs and the build tree find
// their libraries and data beside it by the same relative paths.
std::filesystem::path program_folder();

}  // namespace rt
