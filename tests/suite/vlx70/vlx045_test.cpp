/*
 * Drives the control security window through a headless driver and checks what it shows and what
 * it stores. SetUp fills the database and the shared kd70::VLX values that name the user,
 * application, group and procedure; define() then opens the window on a thread of its own. The
 * tests pick groups, rows and choices by their visible text, and read the saved result back with
 * LEERSCC and LEERSPR after the thread has ended.
 */
#include <gtest/gtest.h>

#include "platform/runtime/headless_driver.h"
#include "suite/kd70/globals.h"
#include "suite/vlx70/security.h"
#include "suite/vlx70/vlx045.h"
#include "suite_database_fixture.h"

namespace {

using namespace vlx::vlx045_controls;

class SecurityDefinition : public vlx_test::SuiteDatabaseTest {
 protected:
  void SetUp() override {
    SuiteDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    add_user("admin", "ADM");
    add_user("luis", "SOP");
    // Opening the window is itself a checked right: ADM gets plain access to VLX045 and SOP gets
    // no row, which the last test relies on.
    add_group_rights("SOPORTE", "VLX045", "ADM", "10000");
    run("INSERT INTO GRP (GRUPO, DESCRIPCION) VALUES (?, ?), (?, ?)",
        {"ADM", "Administradores", "SOP", "Soporte"});
    add_restriction("SOPORTE", "zorva:BrwRSO", "?Button9", "SOP", "1", "D");
    // These have to be set before define(), because the window takes its procedure and user from
    // them and not from arguments.
    kd70::VLX.USUARIO = "admin";
    kd70::VLX.APLICACION = "SOPORTE";
    kd70::VLX.GRUPO = "ADM";
    kd70::VLX.PROCESO = "zorva:BrwRSO";
  }

  rt::ThreadNumber define() {
    return driver_.start([] {
      std::vector<vlx::VlxQueueCtl> controls;
      // "?Button9" is listed twice on purpose; the window is expected to show it in one row.
      for (const char* name : {"?Select", "?Button9", "?Insert:3", "?Button9"}) {
        controls.push_back({name});
      }
      vlx::VLX045(controls, {});
    });
  }

  // Joins each row's cells with a bar after every cell, so a free control with an empty third cell
  // reads "?Select|Libre||".
  std::vector<std::string> cells(rt::WindowId window) {
    std::vector<std::string> out;
    auto rows = driver_.rows(window, kList);
    EXPECT_TRUE(rows.ok()) << rows.error();
    if (rows.ok()) {
      for (const auto& row : *rows) {
        std::string line;
        for (const auto& cell : row.cells) {
          line += cell + "|";
        }
        out.push_back(line);
      }
    }
    return out;
  }

  rt::HeadlessDriver driver_;
};

TEST_P(SecurityDefinition, GroupsRestrictionsAreEditedAndSaved) {
  // Set before the window opens so that the last line of this test can tell whether its access
  // check changed the caller's flag.
  kd70::VLX.A_ADI = 1;
  const auto thread = define();
  auto window = driver_.wait_window(thread);
  ASSERT_TRUE(window.ok()) << window.error();
  EXPECT_EQ(driver_.window(*window)->state.caption, "Seguridad de Controles - zorva:BrwRSO");
  // The window starts on group ADM, which has no restrictions, so the stored one for SOP shows
  // only after that group is chosen.
  EXPECT_EQ(cells(*window),
            (std::vector<std::string>{"?Select|Libre||", "?Button9|Libre||", "?Insert:3|Libre||"}));

  ASSERT_TRUE(driver_.choose_item(*window, kGroup, "SOP - Soporte").ok());
  EXPECT_EQ(cells(*window)[1], "?Button9|No ejecutable|Deshabilitar|");
  // Rows are chosen counting from 1, while the vector from cells() counts from 0: row 1 here is
  // cells()[0], "?Select".
  ASSERT_TRUE(driver_.choose_row(*window, kList, 1).ok());
  // How a free control would be restricted is not asked.
  EXPECT_FALSE(driver_.control(*window, kView)->enabled);
  ASSERT_TRUE(driver_.choose_item(*window, kNotExecutable, "Restringido al cambiar").ok());
  EXPECT_TRUE(driver_.control(*window, kView)->enabled);
  ASSERT_TRUE(driver_.choose_item(*window, kView, "Deshabilitar").ok());
  ASSERT_TRUE(driver_.choose_row(*window, kList, 2).ok());
  ASSERT_TRUE(driver_.choose_item(*window, kNotExecutable, "Libre").ok());
  ASSERT_TRUE(driver_.choose_row(*window, kList, 3).ok());
  // No view is chosen for this row, yet the list shows "Ocultar": a control that stops being free
  // gets that view by default.
  ASSERT_TRUE(driver_.choose_item(*window, kNotExecutable, "No ejecutable").ok());
  EXPECT_EQ(cells(*window),
            (std::vector<std::string>{"?Select|Restringido al cambiar|Deshabilitar|",
                                      "?Button9|Libre||", "?Insert:3|No ejecutable|Ocultar|"}));
  ASSERT_TRUE(driver_.press(*window, kSave).ok());
  ASSERT_TRUE(driver_.press(*window, kClose).ok());
  // Waiting for the thread makes sure the window is done before the stored rows are read.
  ASSERT_TRUE(driver_.wait_thread_end(thread).ok());
  EXPECT_TRUE(driver_.messages().empty());

  EXPECT_EQ(vlx::LEERSPR("SOPORTE", "zorva:BrwRSO"), "1");
  // The visible choices are stored as codes: "Restringido al cambiar" with "Deshabilitar" is "2"
  // and "D", and "No ejecutable" with "Ocultar" is "1" and "O". A control set to "Libre" reads
  // back as the default value, as if it had no row.
  EXPECT_EQ(vlx::LEERSCC("SOPORTE", "zorva:BrwRSO", "?Select", "SOP"),
            (vlx::ControlRestriction{"2", "D"}));
  EXPECT_EQ(vlx::LEERSCC("SOPORTE", "zorva:BrwRSO", "?Button9", "SOP"),
            (vlx::ControlRestriction{}));
  EXPECT_EQ(vlx::LEERSCC("SOPORTE", "zorva:BrwRSO", "?Insert:3", "SOP"),
            (vlx::ControlRestriction{"1", "O"}));
  // Only the chosen group was edited, so ADM still has no restriction on this control.
  EXPECT_EQ(vlx::LEERSCC("SOPORTE", "zorva:BrwRSO", "?Select", "ADM"), (vlx::ControlRestriction{}));
  // The calling window's rights are its own, whatever the check for this window found.
  EXPECT_EQ(kd70::VLX.A_ADI.load(), 1);
}

TEST_P(SecurityDefinition, UnsavedChangesAskBeforeLeaving) {
  const auto thread = define();
  auto window = driver_.wait_window(thread);
  ASSERT_TRUE(window.ok()) << window.error();
  ASSERT_TRUE(driver_.choose_row(*window, kList, 1).ok());
  ASSERT_TRUE(driver_.choose_item(*window, kNotExecutable, "No ejecutable").ok());
  // Cancel keeps the window and the change; No leaves without writing.
  driver_.answer_next_message(rt::kButtonCancel);
  // The answer is queued before the action, since the question comes up while the window is
  // closing.
  ASSERT_TRUE(driver_.close_window(*window).ok());
  EXPECT_EQ(cells(*window)[0], "?Select|No ejecutable|Ocultar|");
  driver_.answer_next_message(rt::kButtonNo);
  ASSERT_TRUE(driver_.press(*window, kClose).ok());
  ASSERT_TRUE(driver_.wait_thread_end(thread).ok());
  // One question for the cancelled close and one for the button; both ways out ask.
  ASSERT_EQ(driver_.messages().size(), 2u);
  EXPECT_EQ(driver_.messages()[0].text, "¿Guardar los cambios del grupo ADM?");
  EXPECT_EQ(vlx::LEERSCC("SOPORTE", "zorva:BrwRSO", "?Select", "ADM"), (vlx::ControlRestriction{}));
}

TEST_P(SecurityDefinition, UserWithoutTheRightSeesNothing) {
  kd70::VLX.USUARIO = "luis";
  const auto thread = define();
  // The thread ends by itself, so the two checks below look at a finished run and not at a window
  // still to come.
  ASSERT_TRUE(driver_.wait_thread_end(thread).ok());
  EXPECT_TRUE(driver_.dialogs().empty());
  EXPECT_TRUE(driver_.open_windows().empty());
}

ZORVA_ON_BOTH_ENGINES(SecurityDefinition);

}  // namespace
