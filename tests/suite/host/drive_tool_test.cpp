// zorva-drive run as a support desk runs it: a script against a database of
// its own, its report and its exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "build_version.h"
#include "platform/runtime/current_dir.h"
#include "platform/runtime/program_run.h"
#include "platform/sql/connection.h"
#include "platform/sql/thread_connection.h"
#include "suite/host/work_folder.h"
#include "suite/kd70/request_assignment.h"

namespace {

// Gives each test a folder of its own for the database, the settings, the script and the user's
// data folder. SetUp points XDG_DATA_HOME into it before any program is started, and TearDown puts
// the old value back before the folder goes.
class DriveToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps simultaneous runs apart, the test name the tests of one run. A
    // parameterised test's name holds a slash, as in ".../Menu", so its folder is nested and the
    // parents have to be created too.
    folder_ = std::filesystem::temp_directory_path() /
              ("zorva-drive-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // The demo puts its files in the data folder: this test's, never the user's.
    if (const char* old = std::getenv("XDG_DATA_HOME")) {
      // The value is copied into a string because the pointer from getenv may no longer hold it
      // once setenv has changed the variable.
      old_data_home_ = old;
    }
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  }
  void TearDown() override {
    // An empty optional means that the variable did not exist. It is then removed again, since a
    // variable set to an empty text is not the same as none.
    if (old_data_home_) {
      setenv("XDG_DATA_HOME", old_data_home_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    std::filesystem::remove_all(folder_);
  }

  // Loads the demo desk into this test's database.
  void LoadDemo() {
    std::optional<rt::ProgramOutput> demo =
        rt::run_capturing(ZORVA_TEST_ADMIN, {"--db", (folder_ / "zorva.db").string(), "demo"},
                          std::chrono::seconds(60));
    // A failure here leaves only LoadDemo. A test that must not go on without the demo wraps the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(demo && demo->exit_status == 0);
  }

  // Runs a script; its exit status and what it printed.
  rt::ProgramOutput Drive(const std::string& script, const std::string& timeout_ms = "5000",
                          std::string database = {}) {
    const std::filesystem::path file = folder_ / "session.zd";
    // The unnamed stream is flushed and closed at the end of the statement, before the tool is
    // started on the file.
    std::ofstream{file} << script;
    if (database.empty()) {
      database = (folder_ / "zorva.db").string();
    }
    std::optional<rt::ProgramOutput> out = rt::run_capturing(
        ZORVA_TEST_DRIVE,
        {"--db", database, "--module", ZORVA_TEST_MODULE, "--settings",
         (folder_ / "zorva.ini").string(), "--timeout", timeout_ms, file.string()},
        std::chrono::seconds(60));
    // The check is not fatal because the function returns a value. With no result the caller gets
    // an empty output, and its own checks run on that.
    EXPECT_TRUE(out);
    return out.value_or(rt::ProgramOutput{});
  }

  std::filesystem::path folder_;
  std::optional<std::string> old_data_home_;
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

// Goes through the kinds of steps a plain session has: list rows, a selection, a cell, a query, a
// file written and read back, and the window's end.
TEST_F(DriveToolTest, APassingScriptEndsWithStatusZero) {
  // The set-up inserts ERR before CON, yet "Error" is expected in row 2: the list has an order of
  // its own and does not follow the inserts.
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
  // The first expectation is wrong on purpose, as the set-up adds two rows and not three. The
  // second is right, so it must not add to the failures.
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
  // Nothing in the script starts "Requerimientos", so the wait has to run out. The limit of 300 ms
  // keeps the test short and appears in the message checked below.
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
  // "call" runs a procedure until it returns, while this one opens a window and waits for its
  // user. With nobody to close the window the call can only time out, and the report names the
  // window that holds it up.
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
  // The wrapper ends this test when the demo could not be loaded. Otherwise the script would run
  // against a desk that is not there and fail in ways that hide the cause.
  ASSERT_NO_FATAL_FAILURE(LoadDemo());
  // ?Button4 sends notification 2 and hides the window, and the posted event 99999 shows it again.
  // The order matters: a hidden window is out of a user's reach, so the typing that follows would
  // be refused. After the search for "soporte", the entry itself shows the name that was found.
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
  ASSERT_NO_FATAL_FAILURE(LoadDemo());
  // Typing 15 in the browse's entry moves to that request, and the form's number is checked before
  // anything is changed. INSTALACION has eleven letters and the entry's picture six, so a save
  // that took the value back from the entry would store INSTAL. The closing query joins both
  // columns with a bar, to compare them as one text.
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

// Two request forms on one request of the demo desk, from two request
// browses: one changes the description, the other reassigns and saves first.
// The description's save is refused and says what the other changed; going
// back keeps the form as typed; reloading keeps the description typed and
// shows the new reviewer; the next save keeps both changes.
TEST_F(DriveToolTest, TwoFormsOnOneRequestKeepBothChanges) {
  ASSERT_NO_FATAL_FAILURE(LoadDemo());
  // Both browses and both forms share their captions, so #2 picks the later one while two are
  // open. Request 9 starts with reviewer E08. The second form stores E07, after which the first
  // one's save is refused. Answering no leaves E08 on the form, and answering yes reloads E07
  // while the typed description stays. The last query expects the description of one form and the
  // reviewer of the other in the same row.
  const rt::ProgramOutput out = Drive(
      "signin soporte\n"
      "clock 2026-12-26 09:00:00\n"
      "start ZORVA:BRWRSO\n"
      "wait \"Requerimientos\"\n"
      "type ?RSO:CODACCIDENTE \"9\"\n"
      "press ?Change:3\n"
      "wait \"Registro de Requerimientos\"\n"
      "expect ?RSO:CODACCIDENTE text \"9\"\n"
      "type ?RSO:DESCRIPCION \"La nómina distribuida no sincroniza la sede sur\"\n"
      "start ZORVA:BRWRSO\n"
      "wait \"Requerimientos\" #2\n"
      "type ?RSO:CODACCIDENTE \"9\"\n"
      "press ?Change:3\n"
      "wait \"Registro de Requerimientos\" #2\n"
      "type ?RSO:REVISOR \"E07\"\n"
      "press ?OK\n"
      "expect sql \"SELECT REVISOR FROM RSO WHERE CODACCIDENTE = 9\" \"E07\"\n"
      "wait \"Registro de Requerimientos\"\n"
      "press ?OK\n"
      "expect message \"Otro usuario o programa cambió este registro después de que usted lo leyó "
      "(RSO:REVISOR). Sus cambios no se guardaron.|¿Desea recargar el registro guardado?|Sí: se "
      "muestra como está guardado, con los campos que usted cambió encima (RSO:DESCRIPCION), para "
      "revisarlo y aceptar de nuevo.|No: vuelve al formulario tal como lo dejó.\"\n"
      "answer no\n"
      "expect ?RSO:DESCRIPCION text \"La nómina distribuida no sincroniza la sede sur\"\n"
      "expect ?RSO:REVISOR text \"E08\"\n"
      "press ?OK\n"
      "answer yes\n"
      "expect ?RSO:DESCRIPCION text \"La nómina distribuida no sincroniza la sede sur\"\n"
      "expect ?RSO:REVISOR text \"E07\"\n"
      "expect ?LOC:NMBRVS text \"Pérez Cardona Valentina\"\n"
      "press ?OK\n"
      "expect no-window \"Registro de Requerimientos\"\n"
      "expect sql \"SELECT DESCRIPCION, REVISOR FROM RSO WHERE CODACCIDENTE = 9\" \"La nómina "
      "distribuida no sincroniza la sede sur|E07\"\n");
  EXPECT_EQ(out.exit_status, 0) << out.out;
}

// This test as another program on the demo desk: once zorva-drive has
// written `ready`, request 6's description is changed.
class OtherProgram {
 public:
  // The paths are captured by value because the thread outlives the constructor's parameters. It
  // starts at once, so the object has to be made before the script runs.
  OtherProgram(std::filesystem::path database, std::filesystem::path ready)
      : thread_([database, ready] {
          // The wait has an end, so that the join in the destructor returns even when the script
          // fails before it writes the file. After 30 seconds the thread goes on to the update all
          // the same.
          const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
          while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
          sqldb::Error error;
          // The thread opens a connection of its own, separate from the one the tool holds in its
          // process.
          auto connection = sqldb::open(database.string(), error);
          // A fatal failure here returns from the lambda only. The thread ends, the failure is
          // recorded, and the join still succeeds.
          ASSERT_TRUE(connection) << error.text;
          // Text and version change in one statement, so a reader never sees the new description
          // with the old version.
          EXPECT_TRUE(connection->execute(
              "UPDATE RSO SET DESCRIPCION = 'Cambiada en otro programa', ZORVA_VERSION = "
              "ZORVA_VERSION + 1 WHERE CODACCIDENTE = 6"))
              << connection->last_error().text;
        }) {}
  // Joining here means that the update is over when the enclosing block ends, before the test's
  // folder and database are removed. Destroying a thread that was not joined would end the whole
  // program.
  ~OtherProgram() { thread_.join(); }

 private:
  std::thread thread_;
};

// The demo desk's request browse open in zorva-drive: when another program
// changes the highlighted request's description, the open list shows it
// within the timeout, the request still highlighted, without anyone
// touching the window.
TEST_F(DriveToolTest, AnOpenBrowseShowsAnotherProgramsChange) {
  ASSERT_NO_FATAL_FAILURE(LoadDemo());
  // This file is the signal between the two programs. The script writes it only after it has seen
  // the old description, so the change is sure to come while the list is open.
  const std::filesystem::path ready = folder_ / "abierto.txt";
  rt::ProgramOutput out;
  {
    // The object is made before Drive, since Drive returns only when the script has ended. The
    // block joins the thread before the result is checked.
    OtherProgram other(folder_ / "zorva.db", ready);
    // The "wait" on the cell holds the script until the new text appears or the 5000 ms run out.
    // No command touches the list between the signal and that wait, so the change has to arrive by
    // itself. Row 1 is checked last, to show that the neighbouring request kept its place and
    // text.
    out = Drive(
        "signin soporte\n"
        "clock 2026-12-26 09:00:00\n"
        "start ZORVA:BRWRSO\n"
        "wait \"Requerimientos\"\n"
        "select ?BROWSE:1 2\n"
        "expect ?BROWSE:1 cell 2 13 \"¿Cómo anular una factura ya enviada a la DIAN?\"\n"
        "file-content \"" +
        ready.string() +
        "\" \"abierto\"\n"
        "wait ?BROWSE:1 cell 2 13 \"Cambiada en otro programa\"\n"
        "expect ?BROWSE:1 selected \"2\"\n"
        "expect ?BROWSE:1 cell 1 13 \"Empleados duplicados después de importar el archivo "
        "de novedades\"\n");
  }
  EXPECT_EQ(out.exit_status, 0) << out.out;
}

// A request form open on request 6 is told at once, in its status bar, that
// another program changed the request; saving then meets the concurrent
// change rule as before.
TEST_F(DriveToolTest, AnOpenFormIsToldOfAnotherProgramsChangeAtOnce) {
  ASSERT_NO_FATAL_FAILURE(LoadDemo());
  const std::filesystem::path ready = folder_ / "abierto.txt";
  rt::ProgramOutput out;
  {
    OtherProgram other(folder_ / "zorva.db", ready);
    // The status text is checked before the signal is given, so the later text can only come from
    // the other program's change. The bar separates the parts of the status bar, and the first
    // part is empty here. The description on the form stays as it was read: the user is told, but
    // the field is not replaced. The form is left through ?Cancel, so nothing is saved.
    out = Drive(
        "signin soporte\n"
        "clock 2026-12-26 09:00:00\n"
        "start ZORVA:BRWRSO\n"
        "wait \"Requerimientos\"\n"
        "select ?BROWSE:1 2\n"
        "press ?Change:3\n"
        "wait \"Registro de Requerimientos\"\n"
        "expect status \"|Cambiando Incidentes/Accidentes\"\n"
        "file-content \"" +
        ready.string() +
        "\" \"abierto\"\n"
        "wait status \"|Otro usuario o programa cambió este registro después de que usted lo "
        "leyó\"\n"
        "expect ?RSO:DESCRIPCION text \"¿Cómo anular una factura ya enviada a la DIAN?\"\n"
        "press ?Cancel\n"
        "expect no-window \"Registro de Requerimientos\"\n");
  }
  EXPECT_EQ(out.exit_status, 0) << out.out;
}

// The search on the demo desk: a word finds its request, a request saved
// afterwards is found at once, and the view-only user never finds a request by
// a private response.
TEST_F(DriveToolTest, TheDemoDeskIsSearchedByItsWords) {
  ASSERT_NO_FATAL_FAILURE(LoadDemo());
  // "CAJA" leads to request 16. Then a response of request 2 is rewritten by a direct query while
  // the search window is open, and the next search must already know it. The word is typed as
  // "cajon" and the stored text has "cajón", so accents do not matter. That response is also made
  // private, so the same word gives one row to "soporte" and none to "consulta".
  const rt::ProgramOutput out = Drive(
      "signin soporte\n"
      "start ZORVA:SLCBUSQUEDA\n"
      "wait \"Buscar en el Soporte\"\n"
      "type ?LOC:PALABRAS \"CAJA\"\n"
      "press ?Buscar\n"
      "expect ?ListaResultados rows \"1\"\n"
      "expect ?ListaResultados cell 1 1 \"16\"\n"
      "expect ?ListaResultados cell 1 5 \"Abierto\"\n"
      "sql \"UPDATE RSOS SET CONCLUSION = 'Clave del cajón restablecida', PRIVADO = 1 "
      "WHERE CODACCIDENTE = 2\"\n"
      "type ?LOC:PALABRAS \"cajon\"\n"
      "press ?Buscar\n"
      "expect ?ListaResultados rows \"1\"\n"
      "expect ?ListaResultados cell 1 1 \"2\"\n"
      "close\n"
      "signin consulta\n"
      "start ZORVA:SLCBUSQUEDA\n"
      "wait \"Buscar en el Soporte\"\n"
      "type ?LOC:PALABRAS \"cajon\"\n"
      "press ?Buscar\n"
      "expect ?ListaResultados rows \"0\"\n"
      "expect ?LOC:RESUMEN text \"No se encontró ningún requerimiento.\"\n"
      "close\n");
  EXPECT_EQ(out.exit_status, 0) << out.out;
}

// A request saved through its form in one program is found by the search
// of another program started right after, and no longer found by its old
// words.
TEST_F(DriveToolTest, ARequestSavedInOneProgramIsFoundByAnothersSearchAtOnce) {
  ASSERT_NO_FATAL_FAILURE(LoadDemo());
  // Each Drive call is a process of its own and only the database file is common to them, so the
  // second search cannot rely on anything the first program kept in memory.
  const rt::ProgramOutput saved = Drive(
      "signin soporte\n"
      "start ZORVA:FRMRSO change RSO:CODACCIDENTE \"16\"\n"
      "wait \"Registro de Requerimientos\"\n"
      "type ?RSO:DESCRIPCION \"El lector de códigos de barras no conecta\"\n"
      "press ?OK\n"
      "expect no-window \"Registro de Requerimientos\"\n");
  // The search below means nothing unless the save went through, so a failure ends the test here.
  ASSERT_EQ(saved.exit_status, 0) << saved.out;
  // "lector" and "barras" do not stand side by side in the new description, "El lector de códigos
  // de barras no conecta", so the search has to take them as separate words. "CAJA" led to request
  // 16 before the change and must now give no rows.
  const rt::ProgramOutput out = Drive(
      "signin soporte\n"
      "start ZORVA:SLCBUSQUEDA\n"
      "wait \"Buscar en el Soporte\"\n"
      "type ?LOC:PALABRAS \"lector barras\"\n"
      "press ?Buscar\n"
      "expect ?ListaResultados rows \"1\"\n"
      "expect ?ListaResultados cell 1 1 \"16\"\n"
      "type ?LOC:PALABRAS \"CAJA\"\n"
      "press ?Buscar\n"
      "expect ?ListaResultados rows \"0\"\n"
      "close\n");
  EXPECT_EQ(out.exit_status, 0) << out.out;
}

// The demo desk works out of the box: in the work folder the host makes (with
// the body template the install ships), the e-mail button sends to the
// outbox there, with no box about a missing file.
TEST_F(DriveToolTest, TheDemosEmailButtonSendsToTheOutbox) {
  ASSERT_NO_FATAL_FAILURE(LoadDemo());
  // This lies under the folder that SetUp put into XDG_DATA_HOME, so the user's own work folder is
  // not touched.
  const std::filesystem::path data = folder_ / "data" / "zorva";
  // EnterWorkFolder changes the current folder of this process, and the tool is started from
  // there. The old one is kept to be restored afterwards.
  const std::string start_folder = rt::current_directory();
  std::string error;
  ASSERT_TRUE(host::EnterWorkFolder(data, ZORVA_TEST_PACKAGING, error)) << error;
  // The template must be in place before the script runs, as the message's body comes from it.
  ASSERT_TRUE(std::filesystem::exists(data / "DOCTOS" / "Zorva_Asignacion.txt"));
  const rt::ProgramOutput out = Drive(
      "signin soporte\n"
      "start ZORVA:BRWRSO\n"
      "wait \"Requerimientos\"\n"
      "press ?Button12\n"
      "wait \"Envío de Correo - zorva:BrwRSO\"\n"
      "press ?Enviar\n"
      "expect outbox 1\n"
      "answer ok\n"
      "wait \"Requerimientos\"\n"
      "close\n");
  // The process has to be out of the work folder before TearDown deletes it, and the tests that
  // follow expect the folder they started in.
  rt::set_current_directory(start_folder);
  EXPECT_EQ(out.exit_status, 0) << out.out;
  EXPECT_EQ(out.out.find("No existe el archivo"), std::string::npos) << out.out;
  std::string message;
  // The script has already counted one message in the outbox. Each file read replaces the text
  // before it, so this relies on the folder holding that message alone.
  for (const auto& entry : std::filesystem::directory_iterator(data / "bandeja")) {
    // Binary mode keeps the bytes as they were written, line ends included.
    std::ifstream file{entry.path(), std::ios::binary};
    message.assign(std::istreambuf_iterator<char>(file), {});
  }
  EXPECT_NE(message.find("Su requerimiento fue recibido"), std::string::npos)
      << "the template's body: " << message;
}

// Every program says the build's one version.
TEST_F(DriveToolTest, EveryProgramSaysTheBuildsVersion) {
  struct Case {
    const char* program;
    const char* name;
  };
  // The desktop program is listed only in builds that define its path; the other two programs are
  // checked in each build.
  const Case cases[] = {
      {ZORVA_TEST_DRIVE, "zorva-drive"},
      {ZORVA_TEST_ADMIN, "zorva-admin"},
#ifdef ZORVA_TEST_DESKTOP
      {ZORVA_TEST_DESKTOP, "zorva"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<rt::ProgramOutput> out =
        rt::run_capturing(c.program, {"--version"}, std::chrono::seconds(30));
    // This ends the test before the empty result would be read below.
    ASSERT_TRUE(out);
    EXPECT_EQ(out->exit_status, 0);
    // The whole output is compared, not a part of it: the name, one space, the version and a line
    // end, with nothing before or after.
    EXPECT_EQ(out->out, std::string{c.name} + " " + build::kVersion + "\n");
  }
}

// Two programs on the demo desk: the reviewer's session watches for requests
// assigned to them while another user, in another program, reassigns one
// through the request form; the reviewer is told, with the client, and the
// notice opens their browse at that request.
TEST_F(DriveToolTest, AReviewerIsToldOfARequestAnotherUserAssignedThem) {
  LoadDemo();
  const std::string database = (folder_ / "zorva.db").string();
  int32_t request = 0;
  std::string client;
  {
    // This process reads the database itself to choose the request. The block closes the
    // connection again before the two programs start.
    sqldb::set_database(database);
    // The query takes the lowest numbered request that is not E01's yet and has no definitive
    // response. It has to belong to someone else, or giving it to E01 would change nothing.
    auto statement = sqldb::thread_connection()->prepare(
        "SELECT MIN(CODACCIDENTE) FROM RSO R WHERE REVISOR <> 'E01' AND NOT EXISTS (SELECT 1 "
        "FROM RSOS S WHERE S.CODACCIDENTE = R.CODACCIDENTE AND S.INDDEFINTIVA = '1')");
    ASSERT_EQ(statement->step(), sqldb::StepResult::kRow);
    request = static_cast<int32_t>(statement->column_int(0));
    std::string error;
    // The client's name is read through the same kind of record the notice deals with, so the
    // expected texts below need no name written into the test.
    const auto read = kd70::ReadAssignments({request}, error);
    ASSERT_TRUE(read && read->size() == 1) << error;
    client = read->front().client;
    // The statement was prepared on this connection, so it is released before the connection is
    // closed.
    statement.reset();
    sqldb::close_thread_connection();
  }
  const std::filesystem::path watching = folder_ / "vigilando.txt";
  const std::string number = std::to_string(request);
  // Drive blocks until its script ends, so the reviewer's session needs a thread of its own;
  // launch::async makes it start now and not at get(). The lambda refers to local variables
  // declared before the future, and the future's destructor waits for the thread, so they outlive
  // it.
  std::future<rt::ProgramOutput> reviewer = std::async(std::launch::async, [&] {
    // The file is written after "watch-assignments", so its presence means that the session is
    // already watching. The longer limit of 20000 ms leaves time for the other program to start,
    // sign in and save while this one waits for the notice. The "no-notice" line checks that the
    // same assignment is not announced a second time within 500 ms.
    return Drive(
        "signin admin\n"
        "watch-assignments\n"
        "file-content " +
            watching.string() +
            " \"si\"\n"
            "expect notice \"Solicitud asignada\" \"Solicitud " +
            number + " · " + client +
            "\"\n"
            "open-notice\n"
            "wait \"Respuestas a Requerimientos por Revisor\"\n"
            "expect ?RSO:CODACCIDENTE text \"" +
            number +
            "\"\n"
            "expect ?PRO:RAZONSOCIAL text \"" +
            client +
            "\"\n"
            "expect no-notice 500\n"
            "close\n",
        "20000");
  });
  // Looks every 50 ms for up to 300 rounds, about 15 seconds. Reassigning before the session
  // watches could pass unnoticed, so the test waits for the file and fails without it.
  for (int i = 0; i < 300 && !std::filesystem::exists(watching); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(std::filesystem::exists(watching)) << "the reviewer's session is watching";
  // The second program gets its own script and settings files. Going through Drive would overwrite
  // the session.zd of the session that is still running; only the database is shared.
  const std::filesystem::path other = folder_ / "otro";
  std::filesystem::create_directories(other);
  std::ofstream{other / "reasignar.zd"} << "signin soporte\n"
                                        << "start ZORVA:FRMRSO change RSO:CODACCIDENTE \"" << number
                                        << "\"\n"
                                        << "wait \"Registro de Requerimientos\"\n"
                                        << "type ?RSO:REVISOR \"E01\"\n"
                                        << "press ?OK\n"
                                        << "expect no-window \"Registro de Requerimientos\"\n";
  // No --timeout is passed here, so the tool's own default applies to this script.
  std::optional<rt::ProgramOutput> writer =
      rt::run_capturing(ZORVA_TEST_DRIVE,
                        {"--db", database, "--module", ZORVA_TEST_MODULE, "--settings",
                         (other / "zorva.ini").string(), (other / "reasignar.zd").string()},
                        std::chrono::seconds(60));
  ASSERT_TRUE(writer);
  EXPECT_EQ(writer->exit_status, 0) << writer->out;
  // Waits until the reviewer's script has ended, whether it saw the notice or ran out of time, and
  // takes its report.
  const rt::ProgramOutput out = reviewer.get();
  EXPECT_EQ(out.exit_status, 0) << out.out;
}

#ifdef ZORVA_TEST_DESKTOP
// The desktop program answers --help without a screen and names its settings.
TEST_F(DriveToolTest, TheDesktopProgramExplainsItselfInSpanish) {
  std::optional<rt::ProgramOutput> out =
      rt::run_capturing(ZORVA_TEST_DESKTOP, {"--help"}, std::chrono::seconds(30));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->exit_status, 0);
  // Only fragments are looked for, so the rest of the help text may change freely, but the names
  // of the settings must stay in it.
  for (const char* said : {"Uso: zorva", "--version", "carpeta de datos", "ZORVA_DB",
                           "ZORVA_SETTINGS", "ZORVA_MODULE", "SOLICITUDES_ASIGNADAS"}) {
    EXPECT_NE(out->out.find(said), std::string::npos) << said << " in " << out->out;
  }
}
#endif

TEST_F(DriveToolTest, AScriptWithAMistakeRunsNothing) {
  const rt::ProgramOutput out = Drive(
      "sql \"CREATE TABLE TOCADA (X INTEGER)\"\n"
      "pulsar ?OK\n");
  // Status 2 sets a refused script apart from one that ran and failed, which ends with 1.
  EXPECT_EQ(out.exit_status, 2);
  // Not even the database was created, so the script is read to its end before the session is
  // opened.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "zorva.db")) << "nothing ran";
}

// --- every command of the language, passing and failing ---------------------

// What a case's lines begin on.
enum class Scene {
  kTypes,       // the support types register, as kSetup leaves it
  kDemo,        // the demo desk, "soporte" signed in, no window open
  kTree,        // the demo desk with the tree open and its first notification taken
  kNothing,     // a new database, nothing done yet
  kUnopenable,  // a database that cannot be opened: INIT shows a stop box
};

// One row of the table below. Its lines are appended to the scene's prelude, and line numbers in
// the report count from the start of both.
struct ScriptCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  Scene scene;
  std::string lines;
  // Nothing: the script passes. Otherwise it fails and its report holds each
  // of these texts (the line, what was expected, what was found).
  std::vector<std::string> report;
};

// Names a case in the test's output.
void PrintTo(const ScriptCase& c, std::ostream* out) {
  *out << c.name;
}

std::string Prelude(Scene scene) {
  switch (scene) {
    case Scene::kTypes:
      return kSetup;
    case Scene::kDemo:
      return "signin soporte\n";
    case Scene::kTree:
      // The notification sent at the start is taken here, so a case's first "expect notify" or
      // "expect no-notify" deals with what the case itself causes.
      return "signin soporte\nstart ZORVA:TREEAPP\nwait \"Sistema de Soporte\"\nexpect notify 1 "
             "0\n";
    case Scene::kNothing:
    // Both begin with nothing done, not even a sign-in. They differ in the path of the database,
    // which the test chooses.
    case Scene::kUnopenable:
      break;
  }
  return {};
}

// Turns on the assignment e-mail and sends it without the compose window.
constexpr const char* kMailOn =
    "sql \"UPDATE VSV SET VALOR = 'S' WHERE NOMBRE IN ('Zorva:enviarmail', 'Zorva:EmailAuto')\"\n"
    "file-content ./DOCTOS/Zorva_Asignacion.txt \"Buenos dias|Gracias\" crlf\n";

// The bars separate the entries as "expect lifecycle" reads them. The order is part of the check:
// a sibling initialised earlier or later than listed fails the case.
constexpr const char* kSiblingInits =
    "TAVI1:INIT|PEXOR:INIT|TAVI0:INIT|CROLA:INIT|FANDO:INIT|MIRT:INIT|DRAV:INIT|HURNA:INIT|"
    "BESK:INIT";
// The siblings are ended in the same order in which they were initialised, not in reverse.
constexpr const char* kSiblingKills =
    "TAVI1:KILL|PEXOR:KILL|TAVI0:KILL|CROLA:KILL|FANDO:KILL|MIRT:KILL|DRAV:KILL|HURNA:KILL|"
    "BESK:KILL";

// Thirty more open requests of this year, beyond the page the browse loads.
constexpr const char* kManyRequests =
    "sql \"WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 129) "
    "INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, HORA, RECEPTOR, REVISOR, DESCRIPCION) "
    "SELECT i, '2026-06-01', 1, 'E01', 'E01', 'Masivo' FROM n\"\n"
    "clock 2026-12-01 10:00:00\n"
    "start ZORVA:BRWRSO\n"
    "wait \"Requerimientos\"\n";

// The table is built at the first call and then kept, so it is ready whenever googletest asks for
// the parameters. Many forms come in two cases: one in which the expectations hold, and one named
// "...Mismatch" in which they are wrong on purpose and the report has to say so. In the case on
// the browse's rows, the 30 added requests and 10 of the demo make the 40 rows a user can reach,
// while the page loaded holds 11.
const std::vector<ScriptCase>& Cases() {
  static const std::vector<ScriptCase> cases = {
      // The lifecycle: INIT and KILL again, and a module loaded but not initialised.
      {"InitAndKillAgain",
       Scene::kNothing,
       std::string{"expect lifecycle \"\"\ninit\ninit\nexpect lifecycle \""} + kSiblingInits +
           "\"\nkill\nkill\nexpect lifecycle \"" + kSiblingInits + "|" + kSiblingKills + "\"\n",
       {}},
      {"InitShowsInTheLifecycle",
       Scene::kNothing,
       "init\nexpect lifecycle \"\"\n",
       {":2: expect lifecycle \"\"\n  expected: \"\"\n  found:    \"TAVI1:INIT|"}},
      // Boxes at the start: answered by the script, or the end of the run.
      {"AStopBoxAtStartIsAnswered",
       Scene::kUnopenable,
       "answer stop continue\nexpect global VLX.USUARIO \"\"\n",
       {}},
      {"AStopBoxAtStartNobodyAnswersEndsTheRun",
       Scene::kUnopenable,
       "signin soporte\n",
       {"ZORVA:INIT has not returned; it waits in the stop box \"No se puede abrir la base de "
        "datos"}},
      // Stop boxes and the clipboard while the script runs.
      {"StopBoxAndClipboard",
       Scene::kDemo,
       "sql \"DROP TABLE RSOS\"\nstart ZORVA:FRMRSOS insert RSO:CODACCIDENTE \"1\"\n"
       "expect stop \"zorva:FrmRSOS: Error de la base de datos RSOS no such table: RSOS SELECT "
       "* FROM RSOS  WHERE  RSOS.CODACCIDENTE = 1 ORDER BY RSOS.CNS\"\n"
       "expect clipboard \"SELECT * FROM RSOS  WHERE  RSOS.CODACCIDENTE = 1 ORDER BY "
       "RSOS.CNS\"\nanswer stop continue\n",
       {}},
      {"StopBoxAndClipboardMismatch",
       Scene::kDemo,
       "sql \"DROP TABLE RSOS\"\nstart ZORVA:FRMRSOS insert RSO:CODACCIDENTE \"1\"\n"
       "expect stop \"Otro\"\nexpect clipboard \"Otro\"\nanswer stop continue\n",
       {":4: expect stop \"Otro\"\n  expected: \"Otro\"\n  found:    \"zorva:FrmRSOS: Error",
        ":5: expect clipboard \"Otro\"\n  expected: \"Otro\"\n  found:    \"SELECT * FROM RSOS"}},
      {"ABoxLeftUnansweredFailsAtTheEnd",
       Scene::kTypes,
       "rightclick ?List 1\n",
       {"at the end\n  a popup menu of window \"Tipos de Soporte\" was never answered"}},
      // Message boxes: text across line ends, caption, icon, buttons, default.
      {"MessageBox",
       Scene::kTree,
       "type ?loc:find \"zzz\"\n"
       "expect message \"'zzz' not found.||Continue search from beginning?\"\n"
       "expect message caption \"Search results\"\nexpect message icon question\n"
       "expect message buttons \"yes|no\"\nexpect message default yes\nanswer no\n"
       "key ?List1 alt+f12\nexpect message default cancel\nanswer cancel\n",
       {}},
      {"MessageBoxMismatch",
       Scene::kTree,
       "type ?loc:find \"zzz\"\n"
       "expect message \"'zzz' not found. Continue search from beginning?\"\n"
       "expect message caption \"Buscar\"\nexpect message icon exclamation\n"
       "expect message buttons \"ok\"\nexpect message default no\nanswer no\n",
       {"  expected: \"'zzz' not found. Continue search from beginning?\"\n"
        "  found:    \"'zzz' not found.||Continue search from beginning?\"",
        "  expected: \"Buscar\"\n  found:    \"Search results\"",
        "  expected: \"exclamation\"\n  found:    \"question\"",
        "  expected: \"ok\"\n  found:    \"yes|no\"", "  expected: \"no\"\n  found:    \"yes\""}},
      {"TheDocumentOpenersMessage",
       Scene::kDemo,
       "file-content ./DOCTOS/otro.txt \"x\"\n"
       "sql \"UPDATE RSO SET CODDOCTO = './DOCTOS/falta.doc' WHERE CODACCIDENTE = 4\"\n"
       "clock 2026-12-01 10:00:00\nstart ZORVA:BRWRSO\nwait \"Requerimientos\"\npress ?Button9\n"
       "expect message \"File not found|./DOCTOS/falta.doc\"\nexpect message caption \"\"\n"
       "expect message icon none\nexpect global DocumentToOpen \"./DOCTOS/falta.doc\"\n"
       "answer ok\n",
       {}},
      // Popup menus: what they offer, a choice, a dismissal.
      {"Menu",
       Scene::kTypes,
       "rightclick ?List 1\nexpect menu \"&Insertar|&Cambiar|&Borrar\"\nmenu cancel\n",
       {}},
      {"MenuMismatch",
       Scene::kTypes,
       "rightclick ?List 1\nexpect menu \"&Insertar\"\nmenu cancel\n",
       {"  expected: \"&Insertar\"\n  found:    \"&Insertar|&Cambiar|&Borrar\""}},
      {"MenuWithoutThatItem",
       Scene::kTypes,
       "rightclick ?List 1\nmenu \"&Imprimir\"\n",
       {":7: menu \"&Imprimir\"\n  the popup menu", "has no enabled item \"&Imprimir\""}},
      // The outbox where the company's mail settings put messages (./bandeja).
      {"Outbox",
       Scene::kDemo,
       std::string{kMailOn} +
           "call ZORVA:ENVIAREMAIL RSO:CODACCIDENTE \"1\"\nexpect outbox 1\n"
           "expect outbox 1 to \"luis.castano@andina.example\"\n"
           "expect outbox 1 cc \"soporte@korvex.example\"\n"
           "expect outbox 1 from \"soporte@korvex.example\"\n"
           "expect outbox 1 subject \"Re. No liquida la prima de servicios para empleados con "
           "salario integral Asignacion 1\"\n"
           "expect outbox 1 body \"Usuario Brevindo : Luis Fernando Castaño|Buenos "
           "dias|Gracias|Numero de Asignacion : 1\"\n"
           "expect field PROT:NOMBRE \"Luis Fernando Castaño\"\n",
       {}},
      {"OutboxMismatch",
       Scene::kDemo,
       std::string{kMailOn} + "call ZORVA:ENVIAREMAIL RSO:CODACCIDENTE \"1\"\nexpect outbox 2\n"
                              "expect outbox 1 subject \"Re. Otro\"\nexpect outbox 2 to \"x\"\n",
       {":5: expect outbox 2\n  expected: \"2\"\n  found:    \"1\"\n  in the outbox bandeja",
        "  expected: \"Re. Otro\"\n  found:    \"Re. No liquida",
        "  expected message 2 of the outbox bandeja\n  found:    1 messages"}},
      // Windows of the same caption: the newest unless picked.
      {"WaitPicksTheNewestOrTheNth",
       Scene::kDemo,
       "start MIRT:BRWTSP\nstart MIRT:BRWTSP\nwait \"Tipos de Soporte\" #2\nresize 300 200\n"
       "wait \"Tipos de Soporte\"\nexpect window size \"300 200\"\n"
       "wait \"Tipos de Soporte\" #1\nexpect window size \"274 216\"\n",
       {}},
      {"WaitForAPickNotThere",
       Scene::kDemo,
       "start MIRT:BRWTSP\nwait \"Tipos de Soporte\" #2\n",
       {":3: wait \"Tipos de Soporte\" #2\n  timed out after",
        "waiting for window \"Tipos de "
        "Soporte\" #2 to open"}},
      // A list's rows as a user counts them, and its loaded page.
      {"RowsAndPageRows",
       Scene::kDemo,
       std::string{kManyRequests} +
           "expect ?BROWSE:1 rows \"40\"\nexpect ?BROWSE:1 page-rows \"11\"\n",
       {}},
      {"RowsAndPageRowsMismatch",
       Scene::kDemo,
       std::string{kManyRequests} +
           "expect ?BROWSE:1 rows \"11\"\nexpect ?BROWSE:1 page-rows \"40\"\n",
       {"  expected: \"11\"\n  found:    \"40\"", "  expected: \"40\"\n  found:    \"11\""}},
      // What a user cannot reach: a hidden window, a row in a collapsed branch.
      {"AHiddenWindowShownAgain",
       Scene::kTree,
       "press ?Button4\nexpect notify 2 0\nexpect window hidden\n"
       "post \"Sistema de Soporte\" 99999\nexpect window visible\npress ?Button7\n",
       {}},
      {"AHiddenWindowIsOutOfReach",
       Scene::kTree,
       "press ?Button4\nexpect window visible\npress ?Button7\n",
       {"  expected: \"visible\"\n  found:    \"hidden\"",
        ":7: press ?Button7\n  window 1 \"Sistema de Soporte\" (thread 2) is hidden: a user cannot "
        "reach it"}},
      {"TreeBranches",
       Scene::kTree,
       "expect ?List1 level 1 \"1 collapsed\"\nexpand ?List1 1\n"
       "expect ?List1 level 1 \"1 expanded\"\nexpect ?List1 level 2 \"2 collapsed\"\n"
       "select ?List1 2\ncontract ?List1 1\n",
       {}},
      {"ARowInACollapsedBranchIsOutOfReach",
       Scene::kTree,
       "expand ?List1 1\nexpect ?List1 level 2 \"2 expanded\"\nselect ?List1 3\n",
       {"  expected: \"2 expanded\"\n  found:    \"2 collapsed\"",
        ":7: select ?List1 3\n  row 3 of list \"?List1\" of window 1 \"Sistema de Soporte\" "
        "(thread 2) lies in a collapsed branch: a user cannot reach it"}},
      {"Colours",
       Scene::kTree,
       "expect ?List1 colours 1 \"default default #000000 #FFFF00\"\n",
       {}},
      {"ColoursMismatch",
       Scene::kTree,
       "expect ?List1 colours 1 \"default default default default\"\n",
       {"  found:    \"default default #000000 #FFFF00\""}},
      // Positions and sizes, the window's caption.
      {"Geometry",
       Scene::kTree,
       "expect window caption \"Sistema de Soporte\"\nexpect window at \"0 0 233 377\"\n"
       "expect ?List1 at \"4 88 224 288\"\nresize 300 200\nexpect window size \"300 200\"\n"
       "expect ?List1 at \"4 88 291 111\"\n",
       {}},
      {"GeometryMismatch",
       Scene::kTree,
       "expect window caption \"Árbol\"\nexpect window at \"0 0 1 1\"\n"
       "expect window size \"1 1\"\nexpect ?List1 at \"0 0 1 1\"\n",
       {"  expected: \"Árbol\"\n  found:    \"Sistema de Soporte\"",
        "  expected: \"0 0 1 1\"\n  found:    \"0 0 233 377\"",
        "  expected: \"1 1\"\n  found:    \"233 377\"",
        "  expected: \"0 0 1 1\"\n  found:    \"4 88 224 288\""}},
      // Check boxes, tooltips, status messages, the focus, a sheet's tab.
      {"ControlStates",
       Scene::kTree,
       "expect ?loc:exact unchecked\nselect ?loc:exact 1\nexpect ?loc:exact checked\n"
       "expect ?loc:exact tooltip \"Buscar Exactamente\"\nexpect ?loc:exact status "
       "\"Exactamente\"\n"
       "expect ?Sheet1 tab \"1\"\nfocus ?loc:find\nexpect focus ?loc:find\n"
       "expect no-control ?Button99\nexpect status \"\"\n",
       {}},
      {"ControlStatesMismatch",
       Scene::kTree,
       "expect ?loc:exact checked\nexpect ?loc:exact tooltip \"Buscar\"\n"
       "expect ?loc:exact status \"\"\nexpect ?Sheet1 tab \"2\"\nexpect focus ?loc:find\n"
       "expect no-control ?Button1\nexpect status \"Listo\"\n",
       {"  expected: \"checked\"\n  found:    \"unchecked\"",
        "  expected: \"Buscar\"\n  found:    \"Buscar Exactamente\"",
        "  expected: \"\"\n  found:    \"Exactamente\"", "  expected: \"2\"\n  found:    \"1\"",
        "  expected: \"?loc:find\"\n  found:    \"none\"",
        "  expected no control ?Button1 in window \"Sistema de Soporte\"\n  found:    the window "
        "has it",
        "  expected: \"Listo\"\n  found:    \"\""}},
      {"FocusOnAHiddenControl",
       Scene::kTree,
       "press ?Button4\nfocus ?loc:find\n",
       {":6: focus ?loc:find\n  window 1 \"Sistema de Soporte\" (thread 2) is hidden"}},
      // Keys: Tab, Escape, a registered hot key, and one the window has no use for.
      {"Keys",
       Scene::kTree,
       "key ?loc:find tab\nexpect focus ?List2\nkey ?Button7 enter\n"
       "expect ?List1 level 1 \"1 expanded\"\nkey ?List1 alt+f12\nanswer cancel\n"
       "key ?List1 escape\nexpect no-window \"Sistema de Soporte\"\n",
       {}},
      {"AKeyThatChangesNothing",
       Scene::kTree,
       "key ?List1 f2\n",
       {":5: key ?List1 f2\n  f2 is no hot key of window \"Sistema de Soporte\": pressing it there "
        "changes nothing"}},
      // A procedure started with a request and a record in its buffer.
      {"StartWithARequestAndARecord",
       Scene::kDemo,
       "start ZORVA:FRMRSO change RSO:CODACCIDENTE \"1\"\nwait \"Registro de Requerimientos\"\n"
       "expect ?RSO:DESCRIPCION text \"No liquida la prima de servicios para empleados con "
       "salario integral\"\n"
       "expect ?RSO:IDAPLICATIVO items \"NR-Recursos Humanos Soporte|FC-Financiero "
       "Soporte|NRD-Recursos Humanos Desarrollo|FCD-Financiero Desarrollo|WEB -Web\"\n"
       "expect ?RSO:IDAPLICATIVO chosen \"NR-Recursos Humanos Soporte\"\n"
       "expect global GlobalRequest thread last \"0\"\n"
       "expect thread last \"ZORVA:FRMRSO\"\nexpect threads \"1\"\nclose\n"
       "expect global GlobalResponse thread last \"2\"\nexpect thread last \"ended\"\n",
       {}},
      {"StartWithARecordNotThere",
       Scene::kDemo,
       "start ZORVA:FRMRSO change RSO:CODACCIDENTE \"999\"\n",
       {":2: start ZORVA:FRMRSO change RSO:CODACCIDENTE \"999\"\n  no row of RSO has "
        "RSO:CODACCIDENTE = 999"}},
      {"ThreadsAndListsMismatch",
       Scene::kDemo,
       "start ZORVA:FRMRSO change RSO:CODACCIDENTE \"1\"\nwait \"Registro de Requerimientos\"\n"
       "expect ?RSO:IDAPLICATIVO items \"NR\"\nexpect ?RSO:IDAPLICATIVO chosen \"FC\"\n"
       "expect thread last \"ZORVA:BRWRSO\"\nexpect threads \"2\"\n"
       "expect global GlobalRequest thread last \"2\"\n",
       {"  expected: \"NR\"\n  found:    \"NR-Recursos Humanos Soporte|FC-",
        "  expected: \"FC\"\n  found:    \"NR-Recursos Humanos Soporte\"",
        "  expected: \"ZORVA:BRWRSO\"\n  found:    \"ZORVA:FRMRSO\"",
        "  expected: \"2\"\n  found:    \"1\"\n", "  expected: \"2\"\n  found:    \"0\""}},
      {"CallWithAFieldNoBufferHas",
       Scene::kDemo,
       "call ZORVA:ENVIAREMAIL RSO:NADA \"1\"\n",
       {":2: call ZORVA:ENVIAREMAIL RSO:NADA \"1\"\n  no record buffer has a field RSO:NADA"}},
      {"TheReviewerBrowseForAReviewer",
       Scene::kDemo,
       "start ZORVA:BRWRSORPTA RSO:REVISOR \"E02\"\n"
       "wait \"Respuestas a Requerimientos por Revisor\"\nexpect ?BROWSE:1 rows \"2\"\n"
       "expect ?BROWSE:1 cell 1 10 \"E02\"\n",
       {}},
      // Lists follow writes made elsewhere (here the script's own
      // connection): the reviewer's browse takes a request reassigned to the
      // reviewer, the highlighted one staying highlighted; a sibling's list
      // takes a new row; a wait for what never comes names what it awaited.
      {"TheReviewerBrowseFollowsAReassignmentMadeElsewhere",
       Scene::kDemo,
       "start ZORVA:BRWRSORPTA RSO:REVISOR \"E02\"\n"
       "wait \"Respuestas a Requerimientos por Revisor\"\nexpect ?BROWSE:1 rows \"2\"\n"
       "sql \"UPDATE RSO SET REVISOR = 'E02', ZORVA_VERSION = ZORVA_VERSION + 1 WHERE "
       "CODACCIDENTE = 3\"\n"
       "wait ?BROWSE:1 page-rows \"3\"\nexpect ?BROWSE:1 cell 1 1 \"3\"\n"
       "expect ?BROWSE:1 selected \"2\"\n",
       {}},
      {"ASiblingsListFollowsARowAddedElsewhere",
       Scene::kTypes,
       "sql \"INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES ('AAA', 'Auditoría', "
       "'pdf')\"\nwait ?List row 1 \"AAA|Auditoría|pdf\"\nexpect ?List page-rows \"3\"\n",
       {}},
      {"AWaitForWhatNeverComesNamesIt",
       Scene::kTypes,
       "wait ?List page-rows \"9\"\n",
       {":6: wait ?List page-rows \"9\"\n  timed out after",
        "waiting for ?List\n  expected: "
        "\"9\"\n  found:    \"2\""}},
      {"RightClickPastTheRows",
       Scene::kTypes,
       "rightclick ?List 9\n",
       {":6: rightclick ?List 9\n  list \"?List\" of window", "has 2 rows, not row 9"}},
      {"ExpandARowOutOfReach",
       Scene::kTree,
       "expand ?List1 3\n",
       {":5: expand ?List1 3\n  row 3 of list \"?List1\"", "lies in a collapsed branch"}},
      {"SetWhatIsNotThere",
       Scene::kDemo,
       "set GlobalRequest \"300\"\n",
       {":2: set GlobalRequest \"300\"\n  GlobalRequest takes a number from 0 to 255, not "
        "\"300\""}},
      {"SetAFieldNoBufferHas",
       Scene::kDemo,
       "set RSO:NADA \"1\"\n",
       {":2: set RSO:NADA \"1\"\n  no sign-in global or record buffer field \"RSO:NADA\""}},
      {"AFileWindows1252CannotHold",
       Scene::kNothing,
       "file-content a.txt \"漢字\" windows-1252\nexpect no-file a.txt\n",
       {":1: file-content a.txt \"漢字\" windows-1252\n  the file \"a.txt\" was not written: the "
        "text has characters Windows-1252 cannot hold"}},
      // Globals, module-wide variables and the script thread's buffers.
      {"GlobalsAndFields",
       Scene::kTree,
       "expect global VLX.PROCESO \"Zorva:TreeApp\"\nexpect global OpenedFromReviewer \"0\"\n"
       "set GlobalRequest \"4\"\nexpect global GlobalRequest \"4\"\n"
       "set RSO:DESCRIPCION \"Hola\"\nexpect field RSO:DESCRIPCION \"Hola\"\n",
       {}},
      {"GlobalsAndFieldsMismatch",
       Scene::kTree,
       "expect global VLX.PROCESO \"zorva:BrwRSO\"\nexpect global DocumentPath \"./DOCTOS/\"\n"
       "expect field RSO:DESCRIPCION \"Hola\"\nexpect global NADA \"\"\n",
       {"  expected: \"zorva:BrwRSO\"\n  found:    \"Zorva:TreeApp\"",
        "  expected: \"./DOCTOS/\"\n  found:    \"\"", "  expected: \"Hola\"\n  found:    \"\"",
        "no sign-in global, GlobalRequest, GlobalResponse or module-wide variable \"NADA\""}},
      // Notifications: their thread, and none coming.
      {"Notifications",
       Scene::kTree,
       "expect no-notify 100\npress ?Button4\nexpect notify 2 0 from last\n",
       {}},
      {"NotificationsMismatch",
       Scene::kTree,
       "press ?Button4\nexpect no-notify 100\n"
       "post \"Sistema de Soporte\" 99999\npress ?Button4\n"
       "expect notify 2 0 from 1\n",
       {"  expected no notification within 100 ms\n  found:    notification 2 0 from 2",
        "  expected: \"2 0 from 1\"\n  found:    \"2 0 from 2\""}},
      // Files: written in a format and a folder of their own, read back.
      {"Files",
       Scene::kNothing,
       "file-content sub/dir/a.txt \"Añ|b\" crlf windows-1252\n"
       "expect file sub/dir/a.txt bytes \"41 f1 0d 0a 62 0d 0a\"\n"
       "expect file sub/dir/a.txt line-ends crlf\nexpect file sub/dir/a.txt encoding windows-1252\n"
       "expect file sub/dir/a.txt \"Añ|b\"\nfile-content b.txt \"x\" utf-8-bom cr\n"
       "expect file b.txt bytes \"ef bb bf 78 0d\"\nexpect file b.txt encoding utf-8-bom\n"
       "expect no-file c.txt\n",
       {}},
      {"FilesMismatch",
       Scene::kNothing,
       "file-content a.txt \"Añ\"\nexpect file a.txt bytes \"41\"\n"
       "expect file a.txt line-ends crlf\nexpect file a.txt encoding windows-1252\n"
       "expect no-file a.txt\n",
       {"  expected: \"41\"\n  found:    \"41 c3 b1 0a\"",
        "  expected: \"crlf\"\n  found:    \"lf\"",
        "  expected: \"windows-1252\"\n  found:    \"utf-8\"",
        "  expected no file a.txt\n  found:    the file is there"}},
  };
  return cases;
}

// Runs each case in the folder DriveToolTest makes for it. The demo is built once for the suite
// and copied for each case that needs it, so a case that drops a table or rewrites rows leaves the
// others as they were, and zorva-admin runs only once.
class DriveLanguageTest : public DriveToolTest, public ::testing::WithParamInterface<ScriptCase> {
 protected:
  // The demo desk in a folder of its own, made anew: process numbers come
  // round again, and a database (or its journal) left by an earlier process
  // would refuse the demo.
  static void SetUpTestSuite() {
    // mkdtemp replaces the six X's in place, so the pattern has to be a string that can be written
    // to.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zorva-drive-demo-XXXXXX").string();
    // On failure there is no folder to work in. The assertion comes before the paths are set, so
    // they stay empty then.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_of_demo_ = pattern;
    demo_ = folder_of_demo_ / "demo.db";
    std::optional<rt::ProgramOutput> made = rt::run_capturing(
        ZORVA_TEST_ADMIN, {"--db", demo_.string(), "demo"}, std::chrono::seconds(60));
    // The message tells a program that ran and failed, whose output is shown, from one that gave
    // no result at all.
    ASSERT_TRUE(made && made->exit_status == 0) << (made ? made->out : "zorva-admin did not run");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_of_demo_); }

  // Both paths are static because the suite's set-up fills them before the first case object
  // exists.
  static std::filesystem::path folder_of_demo_;
  static std::filesystem::path demo_;
};

std::filesystem::path DriveLanguageTest::folder_of_demo_;
std::filesystem::path DriveLanguageTest::demo_;

// Builds the database the scene asks for, runs prelude and case as one script, and then checks
// either for a clean pass or for the failure and the texts the case lists.
TEST_P(DriveLanguageTest, PassesOrNamesTheLineWhatWasExpectedAndWhatWasFound) {
  const ScriptCase& c = GetParam();
  // The current folder belongs to the whole process, so it is kept here and put back after the
  // run.
  const std::filesystem::path here = std::filesystem::current_path();
  // The mail settings, the body file and relative paths are the session's
  // current folder's.
  std::filesystem::current_path(folder_);
  std::string database = (folder_ / "zorva.db").string();
  // The copy has to be there before the tool starts. For kTypes and kNothing no file is made, so
  // those sessions begin on a new database.
  if (c.scene == Scene::kDemo || c.scene == Scene::kTree) {
    // copy_file throws when the target exists; SetUp has just emptied the folder, so it does not.
    std::filesystem::copy_file(demo_, database);
  } else if (c.scene == Scene::kUnopenable) {
    // The folder in between is never created, so no database file can be opened or made at this
    // path.
    database = (folder_ / "no-such-folder" / "zorva.db").string();
  }
  // The 3000 ms bound each wait of the script. Cases that are meant to time out take that long,
  // which is why it is shorter than the usual 5000.
  const rt::ProgramOutput out = Drive(Prelude(c.scene) + c.lines, "3000", database);
  // Restored before the checks, which may return early, and before TearDown removes the folder the
  // process would otherwise still be in.
  std::filesystem::current_path(here);
  if (c.report.empty()) {
    EXPECT_EQ(out.exit_status, 0) << out.out;
    return;
  }
  // Status 1 and not merely "not 0": a mistake in the case's own script would end with 2, and must
  // not pass for the failure the case is about.
  EXPECT_EQ(out.exit_status, 1) << out.out;
  // The texts are looked for one at a time and in no order. Each may cover several lines, so a
  // command, its expected value and the value found can be tied together in one text.
  for (const std::string& text : c.report) {
    EXPECT_NE(out.out.find(text), std::string::npos) << "missing: " << text << "\nin:\n" << out.out;
  }
}

// ValuesIn makes one test from each row of the table, so a new case needs only a new row.
INSTANTIATE_TEST_SUITE_P(EveryCommand, DriveLanguageTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                           // The case's name replaces the running number googletest would use, so
                           // a single case can be picked by name and stays the same when rows are
                           // added.
                           return std::string{info.param.name};
                         });

}  // namespace
