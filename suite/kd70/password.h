#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kd70 {

// Sign-in passwords are kept only as salted, memory-hard hashes (the text
// that USR:CLAVE holds); the password itself is never stored.
// Nothing when the hashing library cannot run (out of memory).
std::optional<std::string> HashPassword(std::string_view password);
// True when `password` is the one `hash` was made from.
bool VerifyPassword(std::string_view hash, std::string_view password);

// A new random password of `length` letters and digits, for a user created
// without one; shown once to whoever creates it.
std::string RandomPassword(std::size_t length = 16);

}  // namespace kd70
