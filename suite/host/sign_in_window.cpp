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

// The window's run: the tries, and the database's preparation beside them.
class SignInRun {
 public:
  SignInRun(const std::string& application, StartUp* start_up)
      : application_(application),
        start_up_(start_up),
        window_(SignInDescription()),
        user_entry_(window_.control(sign_in::kUser)),
        password_entry_(window_.control(sign_in::kPassword)),
        accept_(window_.control(sign_in::kAccept)),
        cancel_(window_.control(sign_in::kCancel)),
        message_(window_.control(sign_in::kMessage)) {}
  ~SignInRun() { Forget(pending_password_); }
  SignInRun(const SignInRun&) = delete;
  SignInRun& operator=(const SignInRun&) = delete;

  SignInOutcome Run();

 private:
  void Accepted();
  void StartUpChanged();
  // Checks the try against the user's hash; the password is wiped after.
  void Check(const std::string& user, std::string& password);
  void Say(const std::string& text) {
    window_.set_text(message_, text);
    start_up_said_ = false;
  }
  // What the database's preparation is doing; cleared once it is ready.
  void SayStartUp(const std::string& text) {
    window_.set_text(message_, text);
    start_up_said_ = true;
  }

  const std::string& application_;
  StartUp* start_up_;
  rt::Window window_;
  const rt::ControlId user_entry_;
  const rt::ControlId password_entry_;
  const rt::ControlId accept_;
  const rt::ControlId cancel_;
  const rt::ControlId message_;
  // A try made before the database was ready, checked once it is.
  std::string pending_user_;
  std::string pending_password_;
  bool pending_ = false;
  // The message line shows the preparation's words, not a try's answer.
  bool start_up_said_ = false;
  SignInOutcome outcome_;
};

SignInOutcome SignInRun::Run() {
  window_.open();
  while (std::optional<rt::Event> event = window_.accept()) {
    switch (event->kind) {
      case rt::EventKind::kOpenWindow:
        window_.select(user_entry_);
        if (start_up_ != nullptr) {
          start_up_->Tell(window_.id());
          StartUpChanged();
        }
        break;
      case rt::EventKind::kAccepted:
        if (event->control == user_entry_) {
          window_.select(password_entry_);
        } else if (event->control == cancel_) {
          window_.close();
        } else if (event->control == accept_) {
          Accepted();
        }
        break;
      case rt::EventKind::kUser:
        if (event->number == StartUp::kChangedEvent) {
          StartUpChanged();
        }
        break;
      case rt::EventKind::kCloseWindow:
      case rt::EventKind::kCloseDown:
        window_.close();
        break;
      default:
        break;
    }
  }
  if (start_up_ != nullptr) {
    start_up_->Tell(0);
  }
  return outcome_;
}

void SignInRun::Accepted() {
  const std::string user{rt::clip(window_.text(user_entry_))};
  std::string password = window_.text(password_entry_);
  window_.set_text(password_entry_, "");
  if (user.empty() || password.empty()) {
    // Enter after typing the user name lands here too: ask for what is
    // missing rather than refuse.
    Say(user.empty() ? sign_in::kNoUser : sign_in::kNoPassword);
    window_.select(user.empty() ? user_entry_ : password_entry_);
    Forget(password);
    return;
  }
  if (start_up_ == nullptr || start_up_->state() == StartUp::State::kReady) {
    Check(user, password);
    return;
  }
  // Kept until the database is ready; the latest try counts.
  Forget(pending_password_);
  pending_user_ = user;
  pending_password_ = std::move(password);
  pending_ = true;
  if (start_up_->state() == StartUp::State::kFailed) {
    start_up_->Retry();
  }
  StartUpChanged();
}

void SignInRun::StartUpChanged() {
  const std::string said = start_up_->said();
  switch (start_up_->state()) {
    case StartUp::State::kPreparing:
      if (pending_ || !said.empty()) {
        SayStartUp(said.empty() ? sign_in::kPreparing : said);
      }
      break;
    case StartUp::State::kReady:
      // The event may be an earlier change's, read after the state moved on:
      // a try's answer already shown stays.
      if (pending_) {
        pending_ = false;
        Check(pending_user_, pending_password_);
      } else if (start_up_said_) {
        Say("");
      }
      break;
    case StartUp::State::kFailed:
      pending_ = false;
      Forget(pending_password_);
      SayStartUp(sign_in::kNotPrepared + said + sign_in::kTryAgain);
      break;
  }
}

void SignInRun::Check(const std::string& user, std::string& password) {
  const kd70::SignInResult result = kd70::SignIn(user, password, application_);
  Forget(password);
  if (result == kd70::SignInResult::kSignedIn) {
    outcome_ = {true, user};
    window_.close();
    return;
  }
  // Said in the window itself: the user types again at once, with no box to
  // close first.
  Say(RefusalText(result, user));
  window_.select(password_entry_);
}

}  // namespace

rt::WindowDescription SignInDescription() {
  rt::WindowDescription d;
  d.caption = sign_in::kCaption;
  d.width = 220;
  d.height = 110;
  d.font = rt::Font{"MS Sans Serif", 8};
  d.resizable = false;
  d.controls = {
      rt::control(ControlKind::kPrompt, "?Prompt:Usuario").text("&Usuario:").at(12, 14, 50, 10),
      rt::control(ControlKind::kEntry, sign_in::kUser)
          .picture("@s30")
          .tip("Su usuario del sistema")
          .at(66, 12, 140, 12),
      rt::control(ControlKind::kPrompt, "?Prompt:Clave").text("&Contraseña:").at(12, 32, 50, 10),
      rt::control(ControlKind::kEntry, sign_in::kPassword)
          .picture("@s64")
          .password()
          .tip("Su contraseña")
          .at(66, 30, 140, 12),
      // Four lines: a message wraps inside the window (a failed start names
      // its cause, which may hold a folder or a server).
      rt::control(ControlKind::kString, sign_in::kMessage).at(12, 46, 196, 40),
      rt::control(ControlKind::kButton, sign_in::kAccept)
          .text("&Aceptar")
          .default_button()
          .at(102, 88, 50, 15),
      rt::control(ControlKind::kButton, sign_in::kCancel).text("&Cancelar").at(156, 88, 50, 15),
  };
  return d;
}

SignInOutcome SignInWindow(const std::string& application, StartUp* start_up) {
  SignInRun run{application, start_up};
  return run.Run();
}

}  // namespace host
