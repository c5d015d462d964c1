#include "suite/kd70/sign_in.h"

#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/password.h"

namespace kd70 {
namespace {

// The newest version recorded for the application; blank when none is.
std::string InstalledVersion(std::string_view application) {
  sqldb::Connection* connection = sqldb::thread_connection();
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

}  // namespace

SignInResult SignIn(std::string_view user, std::string_view password,
                    std::string_view application) {
  data::FileManager& users = Access().USR;
  users.Clear();
  USR.USUARIO = user;
  switch (users.TryFetch("USR:USRLLAVE")) {
    case data::Level::kBenign:
      break;
    case data::Level::kNotify:
      return SignInResult::kUnknownUser;
    default:
      return SignInResult::kDatabaseError;
  }
  if (!VerifyPassword(USR.CLAVE.str(), password)) {
    return SignInResult::kWrongPassword;
  }
  if (USR.ACTIVO == 0) {
    return SignInResult::kInactive;
  }
  VLX.USUARIO = USR.USUARIO.str();
  VLX.IDFUSR = USR.IDFUSR.str();
  VLX.GRUPO = USR.GRUPO.str();
  VLX.OCULTAARBOL = USR.OCULTAARBOL.str();
  VLX.APLICACION = application;
  VLX.CNFOPCION = InstalledVersion(application);
  VLX.PROCESO.clear();
  VLX.A_ADI = 0;
  VLX.A_MOD = 0;
  VLX.A_BOR = 0;
  VLX.A_VERONLY = 0;
  GLO.CIAUSR = USR.IDCIA.str();
  return SignInResult::kSignedIn;
}

}  // namespace kd70
