// zorva-drive: the support desk's host without a screen. Loads the module,
// signs a user in without a password and runs a script of user actions and
// expectations against the database it is given (and no other).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include "build_version.h"
#include "platform/runtime/headless_driver.h"
#include "platform/runtime/text.h"
#include "platform/sql/thread_connection.h"
#include "suite/host/drive/runner.h"
#include "suite/host/drive/script.h"
#include "suite/host/host_services.h"
#include "suite/host/install_layout.h"
#include "suite/host/module_library.h"
#include "suite/host/profile.h"
#include "suite/host/session.h"
#include "suite/host/suite_procedures.h"
#include "suite/kd70/globals.h"

namespace {

std::optional<std::string> ReadScript(const std::string& path) {
  if (path == "-") {
    return std::string{std::istreambuf_iterator<char>(std::cin), {}};
  }
  std::ifstream file{path, std::ios::binary};
  if (!file) {
    return std::nullopt;
  }
  return std::string{std::istreambuf_iterator<char>(file), {}};
}

}  // namespace

int main(int argc, char** argv) {
  // The tree notifies thread 1; here that is the thread running the script.
  rt::claim_thread_one();

  CLI::App app{"Ejecuta un guion de usuario sobre el sistema de soporte, sin pantalla"};
  app.set_version_flag("-V,--version", std::string{"zorva-drive "} + build::kVersion,
                       "Muestra la versión del programa y termina");
  std::string database;
  std::string module_file = host::DefaultModuleFile().string();
  std::string settings_file = host::DefaultSettingsFile().string();
  std::string script_file;
  int timeout_ms = 10000;
  app.add_option("--db", database,
                 "Base de datos: archivo SQLite o cadena de conexión de PostgreSQL")
      ->required();
  app.add_option("--module", module_file, "Biblioteca del módulo (libzorva.so)");
  app.add_option("--settings", settings_file, "Archivo de configuración del programa principal");
  app.add_option("--timeout", timeout_ms, "Espera máxima de cada paso, en milisegundos")
      ->check(CLI::PositiveNumber);
  app.add_option("guion", script_file, "Guion a ejecutar (- para la entrada estándar)")->required();
  CLI11_PARSE(app, argc, argv);

  const std::optional<std::string> text = ReadScript(script_file);
  if (!text) {
    std::cerr << "zorva-drive: no se pudo leer el guion " << script_file << "\n";
    return 2;
  }
  const host::drive::Script script = host::drive::ParseScript(*text);
  if (!script.errors.empty()) {
    for (const host::drive::ScriptError& error : script.errors) {
      std::cerr << script_file << ":" << error.line << ": " << error.message << "\n";
    }
    return 2;
  }

  // Chosen before the data module starts, so no other setting can choose.
  sqldb::set_database(database);
  host::HostServices services{settings_file};
  std::string error;
  std::unique_ptr<host::ModuleLibrary> module = host::ModuleLibrary::Open(module_file, error);
  if (!module) {
    std::cerr << "zorva-drive: " << error << "\n";
    return 2;
  }
  const std::chrono::milliseconds timeout{timeout_ms};
  auto driver = std::make_unique<rt::HeadlessDriver>(timeout);
  host::Session session{*module, services};

  host::drive::Surroundings surroundings;
  // The first INIT is the session's, as the host runs it; a script may call
  // ZORVA:INIT again, which the module answers by itself.
  bool initialised = false;
  surroundings.init = [&] {
    if (!initialised) {
      initialised = true;
      session.Init();
      host::SetWindowOptions(services.WindowOptions());
    } else {
      module->Init(&services.errors(), &services.settings());
    }
  };
  surroundings.kill = [&module] { module->Kill(); };
  surroundings.module_variable = [&module](std::string_view name) {
    const std::string prefix = "ZORVA:";
    return module->variable(rt::upper(name.substr(0, prefix.size())) == prefix
                                ? std::string{name}
                                : prefix + std::string{name});
  };
  // As the desktop host does after the sign-in, when the script asks; the
  // notices follow the host's setting as the desktop's do.
  surroundings.watch_assignments = [&session, &services](host::AssignmentWatch::Deliver deliver) {
    return session.WatchAssignments(
        kd70::VLX.IDFUSR.str(), kd70::VLX.USUARIO.str(),
        [&services, deliver = std::move(deliver)](std::vector<kd70::RequestAssignment> assigned) {
          if (services.NoticesOfAssignments()) {
            deliver(std::move(assigned));
          }
        });
  };
  surroundings.find_procedure_at = [&module](std::string_view name, long number) {
    return module->procedure_at(name, number);
  };
  surroundings.application = services.Application();
  surroundings.script_name = script_file;
  surroundings.find_procedure = [&module](std::string_view name) {
    rt::Procedure procedure = module->procedure(name);
    return procedure ? procedure : host::SuiteProcedure(name);
  };
  host::drive::Runner runner{*driver, std::move(surroundings), std::cout};
  const int failures = runner.Run(script.commands);

  // Without the driver, a dialog still waiting is given its safe answer, so
  // every window can take the close-down.
  driver.reset();
  if (!session.End(timeout)) {
    std::cout << script_file << ": some windows did not close within " << timeout_ms
              << " ms at the end\n";
    std::cout.flush();
    std::_Exit(1);
  }
  module.reset();
  std::cout << script_file << ": " << script.commands.size() << " commands, " << failures
            << (failures == 1 ? " failure" : " failures") << "\n";
  return failures == 0 ? 0 : 1;
}
