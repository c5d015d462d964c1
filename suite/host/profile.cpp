#include "suite/host/profile.h"

#include <string>

#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/records.h"

namespace host {
namespace {

// The newest version recorded for the application, as the password sign-in
// reads it; blank when none is.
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

kd70::SignInResult SignInWithoutPassword(std::string_view user, std::string_view application) {
  data::FileManager& users = kd70::Access().USR;
  users.Clear();
  kd70::USR.USUARIO = user;
  switch (users.TryFetch("USR:USRLLAVE")) {
    case data::Level::kBenign:
      break;
    case data::Level::kNotify:
      return kd70::SignInResult::kUnknownUser;
    default:
      return kd70::SignInResult::kDatabaseError;
  }
  if (kd70::USR.ACTIVO == 0) {
    return kd70::SignInResult::kInactive;
  }
  kd70::VLX.USUARIO = kd70::USR.USUARIO.str();
  kd70::VLX.IDFUSR = kd70::USR.IDFUSR.str();
  kd70::VLX.GRUPO = kd70::USR.GRUPO.str();
  kd70::VLX.OCULTAARBOL = kd70::USR.OCULTAARBOL.str();
  kd70::VLX.APLICACION = application;
  kd70::VLX.CNFOPCION = InstalledVersion(application);
  kd70::VLX.PROCESO.clear();
  kd70::VLX.A_ADI = 0;
  kd70::VLX.A_MOD = 0;
  kd70::VLX.A_BOR = 0;
  kd70::VLX.A_VERONLY = 0;
  kd70::GLO.CIAUSR = kd70::USR.IDCIA.str();
  return kd70::SignInResult::kSignedIn;
}

void SetWindowOptions(std::string_view options) {
  kd70::GLO.BOTON = options;
}

}  // namespace host
