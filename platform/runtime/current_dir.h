#pragma once

#include <string>
#include <string_view>

namespace rt {

// The process's current folder, absolute; empty when it cannot be told (for
// example, it was removed).
std::string current_directory();

// Makes `path` (backslashes read as folder separators) the process's current
// folder, for every thread. False, with `error` set, when it is not a folder that
// can be entered.
bool set_current_directory(std::string_view path, std::string* error = nullptr);

}  // namespace rt
