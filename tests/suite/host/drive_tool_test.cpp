// zorva-drive run as a support desk runs it: a script against a database of
// its own, its report and its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/program_run.h"

namespace {

class DriveToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("zorva-drive-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs a script; its exit status and what it printed.
  rt::ProgramOutput Drive(const std::string& script, const std::string& timeout_ms = "5000") {
    const std::filesystem::path file = folder_ / "session.zd";
    std::ofstream{file} << script;
    std::optional<rt::ProgramOutput> out = rt::run_capturing(
        ZORVA_TEST_DRIVE,
        {"--db", (folder_ / "zorva.db").string(), "--module", ZORVA_TEST_MODULE, "--settings",
         (folder_ / "zorva.ini").string(), "--timeout", timeout_ms, file.string()},
        std::chrono::seconds(60));
    EXPECT_TRUE(out);
    return out.value_or(rt::ProgramOutput{});
  }

  std::filesystem::path folder_;
};

// The support types' register of a sibling module, with rows the script adds.
constexpr const char* kSetup =
    "sql \"INSERT INTO USR (USUARIO, NOMBRE, GRUPO, IDFUSR, IDCIA, CLAVE, OCULTAARBOL, ACTIVO) "
    "VALUES ('ana', 'Ana', 'ADM', 'E01', 'KORVEX', '', '0', 1)\"\n"
    "sql \"INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES ('ERR', 'Error', 'doc'), "
    "('CON', 'Consulta', 'txt')\"\n"
    "signin ana\n"
    "start MIRT:BRWTSP\n"
    "wait \"Tipos de Soporte\"\n";

TEST_F(DriveToolTest, APassingScriptEndsWithStatusZero) {
  const rt::ProgramOutput out = Drive(std::string{kSetup} +
                                      "expect ?List rows \"2\"\n"
                                      "select ?List 2\n"
                                      "expect ?List selected \"2\"\n"
                                      "expect ?List cell 2 2 \"Error\"\n"
                                      "expect sql \"SELECT VLX FROM (SELECT COUNT(*) AS VLX FROM "
                                      "TSP) T\" \"2\"\n"
                                      "file-content " +
                                      (folder_ / "body.txt").string() +
                                      " \"Hola|Adiós\"\n"
                                      "expect file " +
                                      (folder_ / "body.txt").string() +
                                      " \"Hola|Adiós\"\n"
                                      "close\n"
                                      "expect no-window \"Tipos de Soporte\"\n");
  EXPECT_EQ(out.exit_status, 0) << out.out;
  EXPECT_NE(out.out.find("0 failures"), std::string::npos) << out.out;
}

TEST_F(DriveToolTest, AFailedExpectationNamesItsLineWhatWasExpectedAndWhatWasFound) {
  const rt::ProgramOutput out = Drive(std::string{kSetup} +
                                      "expect ?List rows \"3\"\n"
                                      "expect ?List cell 1 2 \"Consulta\"\n"
                                      "close\n");
  EXPECT_EQ(out.exit_status, 1) << out.out;
  EXPECT_NE(out.out.find("session.zd:6: expect ?List rows \"3\"\n"
                         "  expected: \"3\"\n"
                         "  found:    \"2\"\n"),
            std::string::npos)
      << out.out;
  EXPECT_NE(out.out.find("1 failure\n"), std::string::npos) << "the script went on: " << out.out;
}

TEST_F(DriveToolTest, ATimeoutNamesTheWindowAwaitedAndStopsTheScript) {
  const rt::ProgramOutput out = Drive(std::string{kSetup} +
                                          "wait \"Requerimientos\"\n"
                                          "close\n",
                                      "300");
  EXPECT_EQ(out.exit_status, 1) << out.out;
  EXPECT_NE(out.out.find("session.zd:6: wait \"Requerimientos\"\n"
                         "  timed out after 300 ms waiting for window \"Requerimientos\" to open "
                         "and be idle\n"
                         "  open windows: \"Tipos de Soporte\""),
            std::string::npos)
      << out.out;
  EXPECT_NE(out.out.find("stopped at line 6"), std::string::npos) << out.out;
}

TEST_F(DriveToolTest, ACalledWindowThatWaitsForInputIsNamedAndEndsTheSession) {
  const rt::ProgramOutput out = Drive("call MIRT:BRWTSP\nexpect response 2\n", "300");
  EXPECT_EQ(out.exit_status, 1) << out.out;
  EXPECT_NE(out.out.find("session.zd:1: call MIRT:BRWTSP\n"
                         "  timed out after 300 ms: the called procedure has not returned; it "
                         "waits in window \"Tipos de Soporte\""),
            std::string::npos)
      << out.out;
}

// The module's own entry window on the demo desk, and the host's side of
// its conversation: the notifications to thread 1 and event 99999.
TEST_F(DriveToolTest, TheTreeTalksToTheHostThread) {
  std::optional<rt::ProgramOutput> demo =
      rt::run_capturing(ZORVA_TEST_ADMIN, {"--db", (folder_ / "zorva.db").string(), "demo"},
                        std::chrono::seconds(60));
  ASSERT_TRUE(demo && demo->exit_status == 0);
  const rt::ProgramOutput out = Drive(
      "signin soporte\n"
      "start ZORVA:TREEAPP\n"
      "wait \"Sistema de Soporte\"\n"
      "expect notify 1 0\n"
      "press ?Button4\n"
      "expect notify 2 0\n"
      "post \"Sistema de Soporte\" 99999\n"
      "type ?loc:find \"soporte\"\n"
      "expect ?loc:find text \"Tipos de Soporte\"\n"
      "close\n"
      "expect no-window \"Sistema de Soporte\"\n");
  EXPECT_EQ(out.exit_status, 0) << out.out;
}

// On the demo desk, request 15's support type "INSTALACION" is wider than
// its entry's picture (@s6): changing only the description keeps it whole.
TEST_F(DriveToolTest, AChangedDescriptionLeavesTheDemoRequestsSupportTypeWhole) {
  std::optional<rt::ProgramOutput> demo =
      rt::run_capturing(ZORVA_TEST_ADMIN, {"--db", (folder_ / "zorva.db").string(), "demo"},
                        std::chrono::seconds(60));
  ASSERT_TRUE(demo && demo->exit_status == 0);
  const rt::ProgramOutput out = Drive(
      "signin soporte\n"
      "start ZORVA:BRWRSO\n"
      "wait \"Requerimientos\"\n"
      "type ?RSO:CODACCIDENTE \"15\"\n"
      "press ?Change:3\n"
      "wait \"Registro de Requerimientos\"\n"
      "expect ?RSO:CODACCIDENTE text \"15\"\n"
      "expect ?RSO:COD_SOPORTE text \"INSTALACION\"\n"
      "type ?RSO:DESCRIPCION \"Instalar la actualización 8.4 también en la biblioteca\"\n"
      "press ?OK\n"
      "wait \"Requerimientos\"\n"
      "expect sql \"SELECT COD_SOPORTE || '|' || DESCRIPCION FROM RSO WHERE CODACCIDENTE = 15\" "
      "\"INSTALACION|Instalar la actualización 8.4 también en la biblioteca\"\n"
      "close\n");
  EXPECT_EQ(out.exit_status, 0) << out.out;
}

TEST_F(DriveToolTest, AScriptWithAMistakeRunsNothing) {
  const rt::ProgramOutput out = Drive(
      "sql \"CREATE TABLE TOCADA (X INTEGER)\"\n"
      "pulsar ?OK\n");
  EXPECT_EQ(out.exit_status, 2);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "zorva.db")) << "nothing ran";
}

}  // namespace
