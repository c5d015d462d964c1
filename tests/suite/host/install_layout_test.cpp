// The build tree laid out as the install is: its programs find the module
// and the data from their own folder, with nothing in the environment.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/runtime/program_run.h"

namespace {

TEST(InstallLayout, TheBuiltDriveFindsTheModuleBesideItWithoutBeingTold) {
  if (std::getenv("ZORVA_MODULE") != nullptr) {
    GTEST_SKIP() << "ZORVA_MODULE names a module; the rule under test is the one without it";
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zorva-layout-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // A module that cannot be loaded ends the tool with 2 before the script runs.
  const std::filesystem::path script = folder / "tipos.zd";
  std::ofstream{script}
      << "sql \"INSERT INTO USR (USUARIO, NOMBRE, GRUPO, IDFUSR, IDCIA, CLAVE, OCULTAARBOL, "
         "ACTIVO) VALUES ('ana', 'Ana', 'ADM', 'E01', 'KORVEX', '', '0', 1)\"\n"
         "signin ana\n"
         "start MIRT:BRWTSP\n"
         "wait \"Tipos de Soporte\"\n"
         "close\n";
  const std::optional<rt::ProgramOutput> out =
      rt::run_capturing(ZORVA_TEST_DRIVE,
                        {"--db", (folder / "zorva.db").string(), "--settings",
                         (folder / "zorva.ini").string(), script.string()},
                        std::chrono::seconds(60));
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->exit_status, 0) << out->out;
}

TEST(InstallLayout, TheDataLiesInShareBesideTheProgramsFolder) {
  const std::filesystem::path data =
      std::filesystem::path{ZORVA_TEST_DRIVE}.parent_path().parent_path() / "share" / "zorva";
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "templates" / "Zorva_Asignacion.txt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "icons" / "org.zorva.Zorva.svg"));
}

}  // namespace
