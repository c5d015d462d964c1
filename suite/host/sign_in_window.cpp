#include "suite/host/sign_in_window.h"

#include <sodium.h>

#include "platform/runtime/text.h"
#include "platform/runtime/window.h"
#include "suite/kd70/sign_in.h"

namespace host {
namespace {

using rt::ControlKind;

// Wipes a password from memory before its buffer is given back.
void Forget(std::string& password) {
  if (!password.empty()) {
    sodium_memzero(password.data(), password.size());
  }
  password.clear();
}

std::string RefusalText(kd70::SignInResult result, std::string_view user) {
  switch (result) {
    case kd70::SignInResult::kUnknownUser:
    case kd70::SignInResult::kWrongPassword:
      return sign_in::kWrongPassword;
    case kd70::SignInResult::kInactive:
      return "El usuario " + std::string{user} + " está inactivo.";
    case kd70::SignInResult::kDatabaseError:
      return "No se pudo consultar la tabla de usuarios. Revise la conexión con la base de datos.";
    case kd70::SignInResult::kSignedIn:
      break;
  }
  return {};
}

}  // namespace

rt::WindowDescription SignInDescription() {
  rt::WindowDescription d;
  d.caption = sign_in::kCaption;
  d.width = 200;
  d.height = 88;
  d.font = rt::Font{"MS Sans Serif", 8};
  d.resizable = false;
  d.controls = {
      rt::control(ControlKind::kPrompt, "?Prompt:Usuario").text("&Usuario:").at(12, 14, 50, 10),
      rt::control(ControlKind::kEntry, sign_in::kUser)
          .picture("@s30")
          .tip("Su usuario del sistema")
          .at(66, 12, 120, 12),
      rt::control(ControlKind::kPrompt, "?Prompt:Clave").text("&Contraseña:").at(12, 32, 50, 10),
      rt::control(ControlKind::kEntry, sign_in::kPassword)
          .picture("@s64")
          .password()
          .tip("Su contraseña")
          .at(66, 30, 120, 12),
      rt::control(ControlKind::kString, sign_in::kMessage).at(12, 48, 176, 10),
      rt::control(ControlKind::kButton, sign_in::kAccept)
          .text("&Aceptar")
          .default_button()
          .at(82, 64, 50, 15),
      rt::control(ControlKind::kButton, sign_in::kCancel).text("&Cancelar").at(136, 64, 50, 15),
  };
  return d;
}

SignInOutcome SignInWindow(const std::string& application) {
  rt::Window window{SignInDescription()};
  const rt::ControlId user_entry = window.control(sign_in::kUser);
  const rt::ControlId password_entry = window.control(sign_in::kPassword);
  const rt::ControlId accept = window.control(sign_in::kAccept);
  const rt::ControlId cancel = window.control(sign_in::kCancel);
  const rt::ControlId message = window.control(sign_in::kMessage);
  SignInOutcome outcome;
  window.open();
  while (std::optional<rt::Event> event = window.accept()) {
    switch (event->kind) {
      case rt::EventKind::kOpenWindow:
        window.select(user_entry);
        break;
      case rt::EventKind::kAccepted:
        if (event->control == user_entry) {
          window.select(password_entry);
        } else if (event->control == cancel) {
          window.close();
        } else if (event->control == accept) {
          const std::string user{rt::clip(window.text(user_entry))};
          std::string password = window.text(password_entry);
          window.set_text(password_entry, "");
          if (user.empty() || password.empty()) {
            // Enter after typing the user name lands here too: ask for what
            // is missing rather than refuse.
            window.set_text(message, user.empty() ? sign_in::kNoUser : sign_in::kNoPassword);
            window.select(user.empty() ? user_entry : password_entry);
            Forget(password);
            break;
          }
          const kd70::SignInResult result = kd70::SignIn(user, password, application);
          Forget(password);
          if (result == kd70::SignInResult::kSignedIn) {
            outcome = {true, user};
            window.close();
            break;
          }
          // Said in the window itself: the user types again at once, with no
          // box to close first.
          window.set_text(message, RefusalText(result, user));
          window.select(password_entry);
        }
        break;
      case rt::EventKind::kCloseWindow:
      case rt::EventKind::kCloseDown:
        window.close();
        break;
      default:
        break;
    }
  }
  return outcome;
}

}  // namespace host
