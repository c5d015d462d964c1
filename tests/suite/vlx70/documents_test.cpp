/*
 * Checks which file the document call opens and what it tells the user when it cannot open one. A
 * replacement opener records each path and returns a preset result, so no desktop program is
 * started. The tests create files in a scratch folder, which the VSV table names as the documents
 * folder, and run the call on a driver thread. They then look at the recorded paths or at the
 * window that came up.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "mail_test_support.h"
#include "platform/runtime/desktop_open.h"
#include "platform/runtime/headless_driver.h"
#include "suite/vlx70/documents.h"
#include "suite_database_fixture.h"

namespace {

namespace fs = std::filesystem;

class Documents : public vlx_test::SuiteDatabaseTest {
 protected:
  void SetUp() override {
    SuiteDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    run("INSERT INTO VSV (NOMBRE, DESCRIPCION, TIPO, VALOR) VALUES (?, ?, ?, ?)",
        {"VLX:pathDocumentos", "Carpeta", "Alfanumerica", folder_.path().string()});
    // Called on the thread that runs the document call, hence the lock around the list that the
    // test also reads.
    vlx::set_document_opener([this](std::string_view path) {
      std::lock_guard lock(mutex_);
      opened_.emplace_back(path);
      return answer_;
    });
  }
  void TearDown() override {
    // The opener holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed.
    vlx::set_document_opener({});
    SuiteDatabaseTest::TearDown();
  }

  void make_file(const fs::path& relative) {
    // Parent folders are made first, as opening a file stream does not create them.
    fs::create_directories((folder_.path() / relative).parent_path());
    std::ofstream(folder_.path() / relative) << "documento";
  }

  // Runs the document call on a thread of its own, as a window's hot key does.
  rt::ThreadNumber show(std::string document, std::string procedure) {
    // The strings are captured by value because the new thread may still need them after this
    // function has returned.
    return driver_.start(
        [document, procedure] { vlx::O_TRAERTF(document, "SOPORTE", "ZORVA", procedure); });
  }

  // Returns a copy made under the lock, so the caller can compare it freely.
  std::vector<std::string> opened() {
    std::lock_guard lock(mutex_);
    return opened_;
  }

  vlx_test::TempDir folder_;
  rt::HeadlessDriver driver_;
  std::mutex mutex_;
  std::vector<std::string> opened_;
  int answer_ = rt::desktop_result::kOpened;
};

TEST_P(Documents, FileNamedAfterTheDocumentOpensWithItsProgram) {
  // The document asked for is "zorva_BrwRSO", so the match has to ignore case and look in the
  // ZORVA subfolder. The second file only begins with that name and must not be taken.
  make_file("ZORVA/ZORVA_BRWRSO.PDF");
  make_file("zorva_BrwRSOrpta.pdf");
  EXPECT_TRUE(driver_.wait_thread_end(show("zorva_BrwRSO", "zorva:BrwRSO")).ok());
  EXPECT_EQ(opened(),
            std::vector<std::string>{(folder_.path() / "ZORVA/ZORVA_BRWRSO.PDF").string()});
  // A document that opens leaves no message window behind.
  EXPECT_TRUE(driver_.open_windows().empty());
}

TEST_P(Documents, RegisteredFileComesFirst) {
  make_file("zorva_BrwRSO.pdf");
  make_file("manuales/requerimientos.html");
  // Both files exist, so this row alone decides. Its path uses a backslash, which has to be turned
  // into a folder separator to reach manuales/requerimientos.html.
  run("INSERT INTO DCM (DOCUMENTO, APLICACION, MODULO, PROCEDIMIENTO, ARCHIVO, DESCRIPCION) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      {"zorva_BrwRSO", "SOPORTE", "ZORVA", "zorva:BrwRSO", "manuales\\requerimientos.html",
       "Manual"});
  EXPECT_TRUE(driver_.wait_thread_end(show("zorva_BrwRSO", "zorva:BrwRSO")).ok());
  EXPECT_EQ(opened(),
            std::vector<std::string>{(folder_.path() / "manuales/requerimientos.html").string()});
}

TEST_P(Documents, MissingDocumentIsToldInAWindowNamingTheProcedure) {
  using namespace vlx::document_controls;
  // An unrelated file keeps the folder from being empty; it must not be offered in place of the
  // missing one.
  make_file("otro.pdf");
  const auto thread = show("Zorva_TreeApp", "Zorva:TreeApp");
  auto window = driver_.wait_window(thread);
  ASSERT_TRUE(window.ok()) << window.error();
  EXPECT_EQ(driver_.control(*window, kProcedure)->text, "Procedimiento: Zorva:TreeApp");
  EXPECT_EQ(driver_.control(*window, kMessage)->text,
            "No existe documento para este procedimiento.");
  // The window also says where it looked; only the folder's path is checked, not the wording
  // around it.
  EXPECT_NE(driver_.control(*window, kWhere)->text.find(folder_.path().string()),
            std::string::npos);
  // The call stays on its thread until the window is closed, so this has to come before the wait
  // for the thread's end.
  ASSERT_TRUE(driver_.press(*window, kClose).ok());
  EXPECT_TRUE(driver_.wait_thread_end(thread).ok());
  EXPECT_TRUE(opened().empty());
}

TEST_P(Documents, FileWithoutProgramIsToldWithTheReason) {
  make_file("zorva_FrmRSO.xyz");
  // Set before show starts the thread, because the opener reads it there.
  answer_ = rt::desktop_result::kNoAssociation;
  const auto thread = show("zorva_FrmRSO", "zorva:FrmRSO");
  auto window = driver_.wait_window(thread);
  ASSERT_TRUE(window.ok()) << window.error();
  // Here the file is found but the opener reports that no program handles it, so the text gives
  // that reason and not that the document is missing.
  EXPECT_EQ(driver_.control(*window, vlx::document_controls::kMessage)->text,
            "No se pudo abrir el documento: no hay un programa asociado a este tipo de archivo.");
  ASSERT_TRUE(driver_.close_window(*window).ok());
  EXPECT_TRUE(driver_.wait_thread_end(thread).ok());
}

ZORVA_ON_BOTH_ENGINES(Documents);

}  // namespace
