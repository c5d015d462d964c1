// Help through zorva-drive on the demo desk: "Ayuda", F1 and the toolbar's
// help button of every window of the support desk and of the sibling
// modules ask for the window's own page, which the help folder holds; a
// folder without it says so in a box.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/program_run.h"

namespace {

// One demo database, loaded once, and one settings file serve all the tests here. Each test writes
// its script over the same session.zd, so the tests depend on running one after another within a
// process.
class DriveHelpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::filesystem::temp_directory_path() /
              ("zorva-drive-help-test-" + std::to_string(::getpid()));
    // A process number can come round again, so a folder left by an earlier run is cleared before
    // the demo is loaded.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::optional<rt::ProgramOutput> demo =
        rt::run_capturing(ZORVA_TEST_ADMIN, {"--db", (folder_ / "zorva.db").string(), "demo"},
                          std::chrono::seconds(60));
    ASSERT_TRUE(demo && demo->exit_status == 0);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }
  // The variable belongs to this whole process, so a test that sets it would otherwise pass it on
  // to the tests after it.
  void TearDown() override { ::unsetenv("ZORVA_HELP_DIR"); }

  static rt::ProgramOutput Drive(const std::string& script) {
    const std::filesystem::path file = folder_ / "session.zd";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the tool reads it.
    std::ofstream{file} << "signin admin\n" << script;
    std::optional<rt::ProgramOutput> out = rt::run_capturing(
        ZORVA_TEST_DRIVE,
        {"--db", (folder_ / "zorva.db").string(), "--module", ZORVA_TEST_MODULE, "--settings",
         (folder_ / "zorva.ini").string(), "--timeout", "5000", file.string()},
        std::chrono::seconds(60));
    // A fatal assertion cannot be used in a function that returns a value; without a result the
    // caller goes on with an empty output.
    EXPECT_TRUE(out);
    return out.value_or(rt::ProgramOutput{});
  }

  // It is static because the suite's set-up runs before any test object exists.
  static std::filesystem::path folder_;
};

std::filesystem::path DriveHelpTest::folder_;

struct HelpCase {
  const char* start;    // the procedure
  const char* caption;  // its window
  const char* press;    // how the user asks for help
  const char* page;
};

// One session goes through all the cases, opening, asking and closing each window in turn. The
// first case starts ZORVA:TREEAPP, waits for "Sistema de Soporte", presses F1 on ?List1 and
// expects sistema_de_soporte.html.
TEST_F(DriveHelpTest, EveryWindowAsksForItsOwnPage) {
  const HelpCase cases[] = {
      {"ZORVA:TREEAPP", "Sistema de Soporte", "key ?List1 f1", "sistema_de_soporte.html"},
      {"ZORVA:BRWRSO", "Requerimientos", "press ?Help", "incidentes_y_o_accidentes.html"},
      {"ZORVA:BRWRSO", "Requerimientos", "key ?BROWSE:1 f1", "incidentes_y_o_accidentes.html"},
      {"ZORVA:BRWRSORPTA", "Respuestas a Requerimientos por Revisor", "press ?Help",
       "respuestas_por_revisor.html"},
      {"ZORVA:SLCRSORPTA", "Consultar Requerimientos por Revisor", "key ?LIST f1",
       "consultar_requerimientos_por_revisor.html"},
      {"ZORVA:SLCBUSQUEDA", "Buscar en el Soporte", "press ?Help", "buscar_en_el_soporte.html"},
      {"ZORVA:WININFORMES", "Informes del Soporte", "press ?Help", "informes_del_soporte.html"},
      {"PEX:SLCEMP", "Empleados", "key ?List f1", "empleados.html"},
      {"TAVI1:BRWFUN", "Funcionarios", "press ?Toolbar:Help", "funcionarios.html"},
      {"TAVI0:BRWPRO", "Clientes", "key ?List f1", "clientes.html"},
      {"MIRT:SLCPROT", "Contactos de Clientes", "key ?List f1", "contactos_de_clientes.html"},
      {"MIRT:BRWTSP", "Tipos de Soporte", "key ?List f1", "tipos_de_soporte.html"},
      {"MIRT:SLCTSP", "Tipos de Soporte", "key ?List f1", "tipos_de_soporte.html"},
      {"MIRT:SLCRSO", "Requerimientos General", "key ?List f1", "requerimientos_general.html"},
      {"FANDO:BRWAPL", "Aplicaciones", "key ?List f1", "aplicaciones.html"},
      {"FANDO:BRWMDF", "Modificaciones", "key ?List f1", "modificaciones.html"},
      {"FANDO:SLCMTZ", "Actualizaciones", "key ?List f1", "actualizaciones.html"},
      {"CROLA:BRWPPT", "Propuestas", "key ?List f1", "propuestas.html"},
      {"BESK:WINCLALI", "Requerimientos Clasificados - Informe", "key ?List f1",
       "requerimientos_clasificados.html"},
      {"BESK:WINTBL", "Tablas de Referencia", "key ?List f1", "tablas_de_referencia.html"},
      {"HURNA:BRWARH", "Instalación de Archivos", "key ?List f1", "instalacion_de_archivos.html"},
      {"HURNA:BRWVSV", "Variables Generales de Usuario", "key ?List f1",
       "variables_generales_de_usuario.html"},
      {"HURNA:BRWBAT", "Procesos Definidos por Usuario", "key ?List f1",
       "procesos_definidos_por_usuario.html"},
  };
  std::string script;
  for (const HelpCase& c : cases) {
    // The window must be gone before the next case begins: ZORVA:BRWRSO comes twice in a row, and
    // the second wait could otherwise be met by the first window.
    script += std::string("start ") + c.start + "\nwait \"" + c.caption + "\"\n" + c.press +
              "\nexpect help \"" + c.page + "\"\nclose\nexpect no-window \"" + c.caption + "\"\n";
  }
  const rt::ProgramOutput out = Drive(script);
  EXPECT_EQ(out.exit_status, 0) << out.out;
  // The session checks the name of the page asked for; this loop checks that a file of that name
  // lies in the help folder.
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(ZORVA_TEST_HELP) / c.page));
  }
}

// The two forms show their own pages; a record form of a sibling shows its
// browse's.
TEST_F(DriveHelpTest, TheFormsAskForTheirPages) {
  // The last "expect help" is doubled on purpose, so this script is meant to end with one failure
  // and status 1.
  const rt::ProgramOutput out = Drive(
      "start ZORVA:BRWRSO\n"
      "wait \"Requerimientos\"\n"
      "press ?Insert:3\n"
      "wait \"Registro de Requerimientos\"\n"
      "press ?Help\n"
      "expect help \"registro_incidentes_accidentes.html\"\n"
      "press ?Cancel\n"
      "wait \"Requerimientos\"\n"
      "press ?Insert:4\n"
      "wait \"Registro de  Respuestas\"\n"
      "key ?RSOS:TIEMPO f1\n"
      "expect help \"zorv_frmsol.html\"\n"
      "press ?Cancel\n"
      "wait \"Requerimientos\"\n"
      "close\n"
      "start MIRT:BRWTSP\n"
      "wait \"Tipos de Soporte\"\n"
      "press ?Insert\n"
      "wait \"Actualización de Tipos de Soporte\"\n"
      "key ?TSP:DESCRIPCION f1\n"
      "expect help \"tipos_de_soporte.html\"\n"
      "expect help \"tipos_de_soporte.html\"\n"
      "press ?Cancel\n"
      "wait \"Tipos de Soporte\"\n"
      "close\n");
  EXPECT_EQ(out.exit_status, 1) << out.out;
  EXPECT_NE(out.out.find(":23: expect help \"tipos_de_soporte.html\"\n"), std::string::npos)
      << "a page asked for once is checked once: " << out.out;
  EXPECT_NE(out.out.find("no help page was asked for since the last expect help"),
            std::string::npos)
      << out.out;
  EXPECT_NE(out.out.find("1 failure\n"), std::string::npos) << out.out;
}

// The suite's own dialogs run their own event loops; F1 there shows their
// pages too.
TEST_F(DriveHelpTest, TheSuitesDialogsAskForTheirPages) {
  // alt+f12 leads through a box answered yes before its dialog opens, alt+f11 opens its dialog
  // directly, and the calendar is reached from the request form. Each dialog is closed, and the
  // window beneath awaited, before the next step.
  const rt::ProgramOutput out = Drive(
      "start ZORVA:BRWRSO\n"
      "wait \"Requerimientos\"\n"
      "key ?BROWSE:1 alt+f12\n"
      "answer yes\n"
      "wait \"Seguridad de Controles - zorva:BrwRSO\"\n"
      "key ?Cerrar f1\n"
      "expect help \"seguridad_de_controles.html\"\n"
      "close\n"
      "wait \"Requerimientos\"\n"
      "key ?BROWSE:1 alt+f11\n"
      "wait \"Documento del Procedimiento\"\n"
      "key ?Cerrar f1\n"
      "expect help \"documento_del_procedimiento.html\"\n"
      "press ?Cerrar\n"
      "wait \"Requerimientos\"\n"
      "press ?Insert:3\n"
      "wait \"Registro de Requerimientos\"\n"
      "press ?Button6\n"
      "wait \"Calendario\"\n"
      "key ?Hoy f1\n"
      "expect help \"calendario.html\"\n"
      "press ?Cancelar\n"
      "wait \"Registro de Requerimientos\"\n"
      "press ?Cancel\n"
      "wait \"Requerimientos\"\n"
      "close\n");
  EXPECT_EQ(out.exit_status, 0) << out.out;
  // The mail page is not asked for in the script above; here its presence in the help folder is
  // checked along with the other three.
  for (const char* page : {"seguridad_de_controles.html", "documento_del_procedimiento.html",
                           "calendario.html", "envio_de_correo.html"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(ZORVA_TEST_HELP) / page))
        << page;
  }
}

TEST_F(DriveHelpTest, APageMissingFromTheHelpFolderIsSaidSo) {
  // The folder exists but holds nothing, so what fails is finding the page and not finding the
  // folder.
  const std::filesystem::path empty = folder_ / "sin-ayuda";
  std::filesystem::create_directories(empty);
  ::setenv("ZORVA_HELP_DIR", empty.c_str(), 1);
  // The variable is set before the tool starts, and the box must name both the page and the folder
  // searched. Its bar marks a line end.
  const rt::ProgramOutput out = Drive(
      "start MIRT:BRWTSP\n"
      "wait \"Tipos de Soporte\"\n"
      "key ?List f1\n"
      "expect message \"No se encontró la página de ayuda de esta ventana.|Falta "
      "«tipos_de_soporte.html» en la carpeta " +
      empty.string() +
      ".\"\n"
      "answer ok\n"
      "close\n");
  EXPECT_EQ(out.exit_status, 0) << out.out;
}

}  // namespace
