#pragma once

#include <string>

#include "platform/runtime/window_description.h"
#include "platform/runtime/window_state.h"
#include "suite/host/start_up.h"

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
inline constexpr const char* kPreparing = "Preparando la base de datos; un momento…";
inline constexpr const char* kNotPrepared = "No se pudo preparar la base de datos: ";
inline constexpr const char* kTryAgain = ". Pulse Aceptar para intentarlo de nuevo.";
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
//
// With `start_up`, the window opens while the database is still being
// prepared: it says what the preparation is doing when that is slow, checks
// a try once the database is ready, and after a failed preparation says why;
// the next Aceptar prepares again.
SignInOutcome SignInWindow(const std::string& application, StartUp* start_up = nullptr);

}  // namespace host
