#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace admin {

// Replaces a user's password hash (the password itself is stored nowhere).
// False with `message` when the user does not exist or the write fails.
bool SetPassword(std::string_view user, std::string_view password, std::string& message);

// A new password typed at the terminal twice without echo, or one line of
// standard input when it is not a terminal. Nothing when the two differ or
// the input is empty.
std::optional<std::string> ReadNewPassword(std::string& message);

}  // namespace admin
