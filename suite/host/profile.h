#pragma once

#include <string_view>

#include "suite/kd70/sign_in.h"

namespace host {

// Signs `user` in without asking for a password, as a local administrator's
// tool may: fills the sign-in globals from the user's profile exactly as a
// sign-in with the password does. Reads through this thread's buffers.
kd70::SignInResult SignInWithoutPassword(std::string_view user, std::string_view application);

// The session's window options (GLO.BOTON), which no profile holds.
void SetWindowOptions(std::string_view options);

}  // namespace host
