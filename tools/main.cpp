// zorva-admin: creates or upgrades the support desk's database and loads its
// data (the demo set, or large generated sets for benchmarks).
#include <fmt/core.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "build_version.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/private_folder.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/database_setting.h"
#include "suite/kd70/schema.h"
#include "tools/bulk_load.h"
#include "tools/demo_data.h"
#include "tools/progress_bar.h"
#include "tools/status.h"
#include "tools/user_password.h"

namespace {

// Both the demo command's help text and the environment lookup use this name, so the two cannot
// drift apart.
constexpr const char* kDemoPasswordVariable = "ZORVA_DEMO_PASSWORD";

// Failures go to stderr, apart from the results on standard output. The returned 1 is the exit
// status, which lets each failing branch of main be a single return.
int Failed(const std::string& message) {
  fmt::print(stderr, "zorva-admin: {}\n", message);
  return 1;
}

// Opens the database the setting names, creating a SQLite file's folder (its
// owner's only: it holds the clients' data and the users' password hashes),
// and brings the schema up to date.
sqldb::Connection* Prepare(const std::string& target, std::string& message) {
  // Only a SQLite target is a file path. A PostgreSQL connection string must not be taken apart as
  // one.
  if (sqldb::engine_of(target) == sqldb::Engine::kSqlite) {
    // A bare name such as "desk.db" has an empty parent path: no folder is made and the file
    // belongs to the working directory.
    const std::filesystem::path folder = std::filesystem::path{target}.parent_path();
    if (!folder.empty() && !rt::create_private_folders(folder, &message)) {
      return nullptr;
    }
  }
  // The target has to be set first, because thread_connection takes none and opens whatever
  // database is set.
  sqldb::set_database(target);
  sqldb::Error error;
  sqldb::Connection* connection = sqldb::thread_connection(&error);
  if (connection == nullptr) {
    message = "no se pudo abrir la base de datos: " + error.text;
    return nullptr;
  }
  admin::ProgressBar bar{stderr};
  // main calls Prepare whichever subcommand was chosen, so even status and password work on a
  // schema already brought up to date for the current year.
  const bool ready =
      kd70::EnsureSchema(*connection, rt::today().year(), message,
                         [&bar](kd70::SearchIndexStage stage, int64_t done, int64_t total) {
                           bar.Update(kd70::SearchIndexStageName(stage), done, total);
                         });
  // The bar's line is ended before the result is looked at, so that an error message does not land
  // behind a half-drawn bar.
  bar.Finish();
  if (!ready) {
    // EnsureSchema has left its own reason in the message; the general text goes in front of it.
    message = "no se pudo crear o actualizar el esquema: " + message;
    return nullptr;
  }
  return connection;
}

}  // namespace

// Parses the arguments, settles the target, prepares the database once and then runs the branch of
// the chosen subcommand. The exit status is 0 on success and 1 through Failed; the parser supplies
// its own for help, version and bad arguments.
int main(int argc, char** argv) {
  CLI::App app{"Administración de la base de datos del sistema de soporte"};
  // Exactly one subcommand is required, which is what lets the chain of branches below go without
  // a final else.
  app.require_subcommand(1);
  app.set_help_flag("-h,--help", "Muestra esta ayuda y termina");
  app.set_version_flag("-V,--version", std::string{"zorva-admin "} + build::kVersion,
                       "Muestra la versión del programa y termina");
  std::string target;
  app.add_option("--db", target,
                 "Base de datos: archivo SQLite o cadena de conexión de PostgreSQL "
                 "(por omisión, la variable ZORVA_DB o " +
                     kd70::DefaultDatabaseFile() + ")");

  auto* schema = app.add_subcommand("schema", "Crea o actualiza el esquema y los índices del año");
  auto* demo = app.add_subcommand(
      "demo",
      std::string{"Carga los datos de demostración (contraseña de los usuarios: variable "} +
          kDemoPasswordVariable + "; sin ella se genera y se muestra una sola vez)");
  auto* generate =
      app.add_subcommand("generate", "Genera un conjunto grande para pruebas de rendimiento");
  // The options write straight into the plan's fields, so one that is not given keeps the default
  // BulkPlan sets. The plan must outlive the parsing for the same reason.
  admin::BulkPlan plan;
  generate->add_option("--old", plan.old_requests, "Requerimientos de años anteriores")
      ->check(CLI::NonNegativeNumber);
  generate->add_option("--current", plan.current_requests, "Requerimientos de este año")
      ->check(CLI::NonNegativeNumber);
  // Both ends of the range are allowed: 0 loads requests with no responses, and 7 is refused while
  // parsing.
  generate->add_option("--responses", plan.responses_per_request, "Respuestas por requerimiento")
      ->check(CLI::Range(0, 6));
  generate->add_option("--staff", plan.parties.staff, "Empleados y funcionarios de soporte")
      ->check(CLI::Range(1, 99));
  generate->add_option("--clients", plan.parties.clients, "Clientes, con uno a tres contactos")
      ->check(CLI::PositiveNumber);
  auto* password = app.add_subcommand(
      "password", "Cambia la contraseña de un usuario (leída de la terminal, sin eco)");
  std::string user;
  password->add_option("usuario", user, "Usuario")->required();
  auto* status =
      app.add_subcommand("status", "Muestra la base, la versión del esquema y los conteos");

  // The macro returns from main on help, version or a parse error, so none of these opens or
  // creates a database.
  CLI11_PARSE(app, argc, argv);

  if (target.empty()) {
    target = kd70::DatabaseTarget(nullptr);
  }
  // Asked only to look, the command never makes a database that is not there.
  if (status->parsed() && sqldb::engine_of(target) == sqldb::Engine::kSqlite &&
      !std::filesystem::exists(target)) {
    // This has to come before Prepare, which would create the folder and the schema.
    return Failed("no existe la base de datos " + target + "; se crea con: zorva-admin --db " +
                  target + " schema");
  }
  std::string message;
  sqldb::Connection* connection = Prepare(target, message);
  if (connection == nullptr) {
    return Failed(message);
  }

  if (schema->parsed()) {
    fmt::print("Esquema al día en {}\n", admin::Describe(target));
  } else if (demo->parsed()) {
    admin::DemoOptions options;
    // An unset variable leaves the password as DemoOptions made it. A variable that is set but
    // empty is still copied, as an empty password.
    if (const char* password = std::getenv(kDemoPasswordVariable); password != nullptr) {
      options.password = password;
    }
    admin::DemoResult result;
    if (!admin::LoadDemo(options, result, message)) {
      return Failed(message);
    }
    fmt::print("Demostración cargada: {} requerimientos, {} respuestas, {} usuarios.\n",
               result.requests, result.responses, result.users);
    if (result.password_made_up) {
      // Shown once, never stored: only its hash is in the database.
      fmt::print("Contraseña de los usuarios admin, soporte y consulta: {}\n", result.password);
    }
  } else if (generate->parsed()) {
    admin::ProgressBar bar{stderr};
    const bool ok = admin::LoadBulk(
        *connection, plan,
        [&bar](std::string_view stage, int64_t done, int64_t total) {
          bar.Update(stage, done, total);
        },
        message);
    // The line is ended on success and failure alike, before either message is printed.
    bar.Finish();
    if (!ok) {
      return Failed(message);
    }
    // The count is the sum of both plans: 900 old and 100 current requests print as 1000.
    fmt::print("Generados {} requerimientos con {} respuestas cada uno.\n",
               plan.old_requests + plan.current_requests, plan.responses_per_request);
  } else if (password->parsed()) {
    // The password is asked for only once the database has opened. The test of typed comes first,
    // so an empty optional is never dereferenced, and either failing call has filled the message.
    const std::optional<std::string> typed = admin::ReadNewPassword(message);
    if (!typed || !admin::SetPassword(user, *typed, message)) {
      return Failed(message);
    }
    fmt::print("Contraseña de {} cambiada.\n", user);
  } else if (status->parsed()) {
    if (!admin::PrintStatus(*connection, target, message)) {
      return Failed(message);
    }
  }
  return 0;
}
