/*
 * Finds a user's row, checks the password where one is asked for, and copies the profile into the
 * sign-in globals. The thread's USR buffer links the steps: FetchUser fills it, and the password
 * check and TakeProfile read it, so they run in that order on one thread. A failure ends the
 * sequence before the globals are written.
 */
#include "suite/kd70/sign_in.h"

#include "platform/data/change_notice.h"
#include "platform/runtime/event_log.h"
#include "platform/runtime/text.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/password.h"

namespace kd70 {
namespace {

// The newest version recorded for the application; blank when none is.
std::string InstalledVersion(std::string_view application) {
  sqldb::Connection* connection = sqldb::thread_connection();
  // A missing connection or a statement that fails also gives a blank version, so neither stops
  // the sign-in.
  if (connection == nullptr) {
    return {};
  }
  auto statement = connection->prepare(
      "SELECT VERSION FROM VCO WHERE APLICACION = ? ORDER BY FECHA DESC, VERSION DESC LIMIT 1");
  if (!statement) {
    return {};
  }
  statement->bind_text(1, application);
  if (statement->step() != sqldb::StepResult::kRow) {
    return {};
  }
  return std::string{statement->column_text(0)};
}

// Reads `user` into this thread's USR buffer.
SignInResult FetchUser(std::string_view user) {
  data::FileManager& users = Access().USR;
  users.Clear();
  USR.USUARIO = user;
  // Here kSignedIn means only that the row was found; the password and ACTIVO are still to be
  // checked.
  switch (users.TryFetch("USR:USRLLAVE")) {
    case data::Level::kBenign:
      return SignInResult::kSignedIn;
    case data::Level::kNotify:
      return SignInResult::kUnknownUser;
    default:
      return SignInResult::kDatabaseError;
  }
}

// The user in the USR buffer, when active, becomes the signed-in user.
SignInResult TakeProfile(std::string_view application) {
  if (USR.ACTIVO == 0) {
    return SignInResult::kInactive;
  }
  VLX.USUARIO = USR.USUARIO.str();
  rt::set_event_log_user(rt::clip(USR.USUARIO.str()));
  // Every write from now on carries the user in its change notices.
  data::set_writer_user(rt::clip(USR.USUARIO.str()));
  VLX.IDFUSR = USR.IDFUSR.str();
  VLX.GRUPO = USR.GRUPO.str();
  VLX.OCULTAARBOL = USR.OCULTAARBOL.str();
  VLX.APLICACION = application;
  VLX.CNFOPCION = InstalledVersion(application);
  // PROCESO and the rights flags are reset so that nothing set for a previous user carries over to
  // this one.
  VLX.PROCESO.clear();
  VLX.A_ADI = 0;
  VLX.A_MOD = 0;
  VLX.A_BOR = 0;
  VLX.A_VERONLY = 0;
  GLO.CIAUSR = USR.IDCIA.str();
  return SignInResult::kSignedIn;
}

}  // namespace

SignInResult SignIn(std::string_view user, std::string_view password,
                    std::string_view application) {
  if (const SignInResult found = FetchUser(user); found != SignInResult::kSignedIn) {
    return found;
  }
  // The password is checked before ACTIVO, so an inactive user who gives a wrong one gets
  // kWrongPassword, not kInactive.
  if (!VerifyPassword(USR.CLAVE.str(), password)) {
    return SignInResult::kWrongPassword;
  }
  return TakeProfile(application);
}

SignInResult SignInWithoutPassword(std::string_view user, std::string_view application) {
  if (const SignInResult found = FetchUser(user); found != SignInResult::kSignedIn) {
    return found;
  }
  return TakeProfile(application);
}

}  // namespace kd70
