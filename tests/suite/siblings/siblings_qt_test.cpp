// The sibling procedures' windows as the Qt front end draws them on the demo
// desk: every control inside its window, nothing over another, no text cut
// short. Under scripts/screenshot (ZORVA_SCREENSHOTS set) each window's
// picture is saved too.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/qt/window_view.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/records.h"
#include "suite/kd70/schema.h"
#include "suite/siblings/siblings.h"
#include "tests/support/db/engine_test.h"
#include "tests/support/screen/layout_check.h"
#include "tests/support/screen/window_on_screen.h"
#include "tools/demo_catalog.h"
#include "tools/demo_data.h"

namespace siblings_test {
namespace {

// One window to draw. `run` is called on the window's own thread, so a case may fill record
// buffers there before it calls the procedure.
struct WindowCase {
  const char* name;
  std::function<void()> run;
  int request;
  const char* form_button;  // opens the record form too; null: none
};

// GoogleTest finds this function through the argument's namespace and prints the name in its
// messages, where it would otherwise dump the object's bytes.
void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.name;
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, so each new case needs a name of that form.
std::string CaseName(const ::testing::TestParamInfo<WindowCase>& info) {
  return info.param.name;
}

// Cases that select a record pass kSelect and have no form button; the ones with a form run with
// request 0. The ampersand in "&Cambiar" belongs to the button's text as Qt stores it and is
// needed for the match.
std::vector<WindowCase> Cases() {
  constexpr int kSelect = kd70::kSelectRecord;
  return {
      {"PEX_SLCEMP", &pex::SLCEMP, kSelect, nullptr},
      {"TAVI0_BRWPRO", &tavi0::BRWPRO, 0, "&Cambiar"},
      {"TAVI1_BRWFUN", &tavi1::BRWFUN, 0, "&Cambiar"},
      {"FANDO_BRWAPL", &fando::BRWAPL, 0, "&Cambiar"},
      {"FANDO_BRWMDF", &fando::BRWMDF, 0, "&Cambiar"},
      {"FANDO_BRWMTZ", &fando::BRWMTZ, 0, "&Cambiar"},
      {"FANDO_SLCAPL", &fando::SLCAPL, kSelect, nullptr},
      {"FANDO_SLCMDF", &fando::SLCMDF, kSelect, nullptr},
      {"FANDO_SLCMTZ", &fando::SLCMTZ, kSelect, nullptr},
      {"MIRT_BRWTSP", &mirt::BRWTSP, 0, "&Cambiar"},
      {"MIRT_SLCTSP", &mirt::SLCTSP, kSelect, nullptr},
      {"MIRT_SLCRSO", &mirt::SLCRSO, kSelect, nullptr},
      {"MIRT_SLCPROT",
       [] {
         // The client and contact are put in the PROT buffer before the call, inside the closure,
         // so that this happens on the procedure's thread. at(1) takes the second demo contact and
         // throws if there are fewer than two.
         const admin::DemoContact& contact = admin::Contacts().at(1);
         kd70::PROT.IDTERCERO = std::string(contact.client);
         kd70::PROT.IDCONTACTO = std::string(contact.code);
         mirt::SLCPROT();
       },
       kSelect, nullptr},
      {"BESK_WINTBL", &besk::WINTBL, 0, nullptr},
      {"BESK_WINCLAL_I", [] { besk::WINCLAL("I"); }, kSelect, nullptr},
      {"BESK_WINCLAL_C", [] { besk::WINCLAL("C"); }, kSelect, nullptr},
      {"CROLA_BRWPPT", &crola::BRWPPT, 0, "&Cambiar"},
      {"HURNA_BRWARH", &hurna::BRWARH, 0, "&Cambiar"},
      {"HURNA_BRWVSV", &hurna::BRWVSV, 0, "&Cambiar"},
      {"HURNA_BRWBAT", &hurna::BRWBAT, 0, "&Cambiar"},
  };
}

// EngineTest takes the engine as its parameter; these windows are drawn on
// SQLite only (the engine does not change a window).
class SiblingWindows : public ::testing::TestWithParam<WindowCase> {
 protected:
  // The order matters: the database is made and set as the current one before a thread connection
  // is asked for, and the schema must exist before the demo data is loaded into it.
  void SetUp() override {
    std::string reason;
    database_ = testdb::ScratchDatabase::create(sqldb::Engine::kSqlite, reason);
    ASSERT_NE(database_, nullptr) << reason;
    sqldb::set_database(database_->setting());
    std::string message;
    ASSERT_TRUE(kd70::EnsureSchema(*sqldb::thread_connection(), 2026, message)) << message;
    admin::DemoOptions options;
    options.password = "clave-de-prueba";
    options.this_year = 2026;
    admin::DemoResult result;
    ASSERT_TRUE(admin::LoadDemo(options, result, message)) << message;
  }
  // Closes this thread's connection while the scratch database still exists; database_ is
  // destroyed only after TearDown.
  void TearDown() override { sqldb::close_thread_connection(); }

  std::unique_ptr<testdb::ScratchDatabase> database_;
};

// None of these checks is fatal, so one run reports every layout problem of a window, each as its
// own failure under the window's title.
void ExpectLooksRight(const qtfe::WindowView& view) {
  SCOPED_TRACE(view.windowTitle().toStdString());
  EXPECT_FALSE(view.windowTitle().isEmpty());
  for (const std::string& problem : screen_test::LayoutProblems(view)) {
    ADD_FAILURE() << problem;
  }
  // A visible horizontal scroll bar means that the columns together are wider than the list.
  for (const QTreeView* list : view.findChildren<QTreeView*>()) {
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "the columns fit the list";
  }
}

// Checks the case's window and, where the case names a button, clicks it and checks the form it
// opens on the same thread.
TEST_P(SiblingWindows, NothingOutsideItsWindowOverlappedOrCut) {
  const WindowCase& c = GetParam();
  screen_test::WindowsOnScreen screen;
  // The closure holds a reference to the case, which GoogleTest keeps alive for the whole test.
  // The request is set on the new thread just before the procedure runs.
  const rt::ThreadNumber thread = rt::start(
      [&c] {
        kd70::GlobalRequest = static_cast<uint8_t>(c.request);
        c.run();
      },
      60000);
  ASSERT_NE(thread, 0);
  qtfe::WindowView* browse = screen.Shown(thread);
  ASSERT_NE(browse, nullptr);
  ExpectLooksRight(*browse);
  // Counts the windows shown so far, which is the number of pictures expected: 1 for the browse
  // alone, 2 once the form has been opened.
  int pictures = 1;
  if (c.form_button != nullptr) {
    QPushButton* open = nullptr;
    for (QPushButton* button : browse->findChildren<QPushButton*>()) {
      if (button->text() == QString::fromUtf8(c.form_button)) {
        open = button;
      }
    }
    ASSERT_NE(open, nullptr) << c.form_button;
    // Checked before the click, while the browse is still the only window the test has opened.
    EXPECT_TRUE(screen.PicturesSaved(pictures));
    QTest::mouseClick(open, Qt::LeftButton);
    qtfe::WindowView* form = screen.Shown(thread, browse->id());
    ASSERT_NE(form, nullptr);
    ExpectLooksRight(*form);
    ++pictures;
  }
  EXPECT_TRUE(screen.PicturesSaved(pictures));
  EXPECT_TRUE(screen.CloseAll(thread));
}

// Makes one test of each entry, with the case name at the end, as in
// Demo/SiblingWindows.NothingOutsideItsWindowOverlappedOrCut/PEX_SLCEMP.
INSTANTIATE_TEST_SUITE_P(Demo, SiblingWindows, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace siblings_test
