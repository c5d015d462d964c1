#pragma once

#include <string>

#include "platform/runtime/window_description.h"
#include "platform/runtime/window_state.h"

namespace host {

// The sign-in window's controls, by their place in its description.
namespace sign_in {
inline constexpr const char* kCaption = "Ingreso al Sistema de Soporte";
inline constexpr const char* kUser = "?USUARIO";
inline constexpr const char* kPassword = "?CLAVE";
inline constexpr const char* kAccept = "?Aceptar";
inline constexpr const char* kCancel = "?Cancelar";
inline constexpr const char* kMessage = "?Mensaje";
inline constexpr const char* kWrongPassword = "Usuario o contraseña incorrectos. Intente de nuevo.";
inline constexpr const char* kNoUser = "Escriba su usuario.";
inline constexpr const char* kNoPassword = "Escriba su contraseña.";
}  // namespace sign_in

rt::WindowDescription SignInDescription();

struct SignInOutcome {
  bool signed_in = false;
  std::string user;
};

// The sign-in window procedure: asks for the user and the password until they
// match the user's stored hash (the sign-in globals are then filled from the
// profile) or the user gives up. A wrong password says so in the window and
// empties the password box for another try; the password is kept nowhere
// after a try.
SignInOutcome SignInWindow(const std::string& application);

}  // namespace host
