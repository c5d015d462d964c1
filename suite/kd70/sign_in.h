#pragma once

#include <string_view>

namespace kd70 {

enum class SignInResult {
  kSignedIn,
  kUnknownUser,
  kWrongPassword,  // also for a user without a password hash
  kInactive,
  kDatabaseError,
};

// Checks the user's password against the stored hash and, when it matches,
// fills the sign-in globals from the user's profile: VLX.USUARIO, IDFUSR,
// GRUPO, OCULTAARBOL and APLICACION, VLX.CNFOPCION from the installation's
// version of that application, and GLO.CIAUSR; the rights flags are cleared
// (the access check sets them). On any other result nothing changes. Reads
// through this thread's buffers of USR and VCO.
SignInResult SignIn(std::string_view user, std::string_view password, std::string_view application);

// The same without a password, as a local administrator's tool working on a
// database it was given may sign a user in.
SignInResult SignInWithoutPassword(std::string_view user, std::string_view application);

}  // namespace kd70
