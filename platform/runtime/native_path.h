#pragma once

#include <string>
#include <string_view>

namespace rt {

// A path as the desk's settings and records write it (".\DOCTOS\x.txt"), with
// backslashes read as folder separators, made usable by this system's file calls.
std::string native_path(std::string_view path);

}  // namespace rt
