// The host's run of the real module: loaded through its export table, INIT
// with the host's own handler and settings, the tree on its own thread
// talking to thread 1 by notifications and shown again by event 99999, and at
// the end every thread ended before KILL.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/headless_driver.h"
#include "platform/sql/thread_connection.h"
#include "suite/host/host_services.h"
#include "suite/host/menu_entries.h"
#include "suite/host/module_library.h"
#include "suite/host/profile.h"
#include "suite/host/session.h"
#include "suite/kd70/sign_in.h"
#include "suite/siblings/besk/besk_life.h"
#include "tools/demo_data.h"

namespace {

// The process id in the name keeps two runs at the same time apart, and clearing the folder first
// drops what an earlier run with the same id left. Deleting it at the end is up to the caller.
std::filesystem::path ScratchFolder() {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zorva-host-session-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(ModuleLibraryTest, RefusesWhatIsNotTheModule) {
  struct Case {
    std::string file;
    std::string says;
  };
  const Case cases[] = {
      {"/nonexistent/libzorva.so", "/nonexistent/libzorva.so"},
      {ZORVA_TEST_NOT_MODULE, "no tiene la tabla de exportaciones"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Declared inside the loop, so each case starts with an empty text and the words of the first
    // refusal can't satisfy the second check.
    std::string error;
    EXPECT_EQ(host::ModuleLibrary::Open(c.file, error), nullptr);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(NotificationTextTest, SpeaksOfWindowsNeverOfThreads) {
  struct Case {
    rt::Notification notification;
    bool from_tree;
    std::string text;
  };
  const std::string hidden = "Árbol de Soporte oculto (menú Soporte › Mostrar árbol de Soporte)";
  // The first value picks the sentence; the second shows only for a code with no sentence of its
  // own. So 5 with 3 reads "Aviso 5 (3)", while 7 and 0 give the same text for a hidden tree. The
  // third value, 2 or 4, must not appear in the text.
  const Case cases[] = {
      {{host::kTreeOpened, 0, 2}, true, "Árbol de Soporte abierto"},
      {{host::kTreeHidden, 7, 2}, true, hidden},
      {{host::kTreeHidden, 0, 2}, true, hidden},
      {{5, 3, 2}, true, "Aviso 5 (3) del Árbol de Soporte"},
      {{5, 3, 4}, false, "Aviso 5 (3) de otra ventana del módulo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = host::NotificationText(c.notification, c.from_tree);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.find("hilo"), std::string::npos);
  }
}

TEST(SessionTest, RunsTheModuleAndEndsEveryThreadBeforeKill) {
  ASSERT_TRUE(rt::claim_thread_one());
  const std::filesystem::path folder = ScratchFolder();
  // Set before Init, so that the module's start and the demo data work on a new database in the
  // scratch folder.
  sqldb::set_database((folder / "zorva.db").string());
  rt::HeadlessDriver driver;
  host::HostServices services{folder / "zorva.ini"};
  std::string error;
  std::unique_ptr<host::ModuleLibrary> module = host::ModuleLibrary::Open(ZORVA_TEST_MODULE, error);
  ASSERT_TRUE(module) << error;
  const std::vector<std::string> names = module->procedure_names();
  EXPECT_EQ(std::find(names.begin(), names.end(), "ZORVA:INIT"), names.end())
      << "the lifecycle's entries are no procedures";
  for (const std::string& name : module->menu_names()) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(name.find("FRM"), std::string::npos) << "a form needs its caller: " << name;
    EXPECT_NE(name, "ZORVA:ENVIAREMAIL") << "the e-mail needs its caller's request";
  }
  // An unknown name has to give something false; the probe for ZORVA:TREEAPP further down rests on
  // that.
  EXPECT_FALSE(module->procedure("zorva:nothing"));
  // The host's menu knows every window the module exports by its name.
  for (const host::MenuEntry& entry : host::MenuEntries(module->menu_names())) {
    EXPECT_EQ(entry.text.find(':'), std::string::npos) << entry.text;
    EXPECT_TRUE(module->procedure(entry.procedure)) << entry.procedure;
  }

  {
    // The session is built on the loaded module, so the inner braces end its life before
    // module.reset() lets go of the library.
    host::Session session{*module, services};
    session.Init();
    // The sibling modules were handed the host's own objects, not copies.
    EXPECT_EQ(&besk::Life().Errors(), &services.errors());
    EXPECT_EQ(besk::Life().Settings(), &services.settings());

    // The skip returns from the whole test, but a check that failed before it still counts as a
    // failure.
    if (!module->procedure("ZORVA:TREEAPP")) {
      GTEST_SKIP() << "the module exports no tree yet";
    }
    admin::DemoResult demo;
    std::string message;
    ASSERT_TRUE(admin::LoadDemo({"clave-de-prueba", 2026}, demo, message)) << message;
    ASSERT_EQ(kd70::SignInWithoutPassword("admin", "ZORVA"), kd70::SignInResult::kSignedIn);
    host::SetWindowOptions(services.WindowOptions());

    const rt::ThreadNumber tree = session.StartTree();
    ASSERT_NE(tree, 0);
    // The driver only hands the notification over. The test itself has to pass it to
    // session.Notified, as the host would, and gets back the text for the user.
    rt::Driven<rt::Notification> opened = driver.wait_notification();
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(session.Notified(*opened), "Árbol de Soporte abierto");
    EXPECT_EQ(session.ShowTreeAgain(), host::Session::ShowTree::kAlreadyShown);

    rt::Driven<rt::WindowId> window = driver.wait_window(tree);
    ASSERT_TRUE(window) << window.error();
    ASSERT_TRUE(driver.press(*window, "?Button4"));
    rt::Driven<rt::Notification> hidden = driver.wait_notification();
    ASSERT_TRUE(hidden) << hidden.error();
    EXPECT_EQ(hidden->code, host::kTreeHidden);
    // The session learns of the hiding from this call, so it must come before the check of
    // tree_hidden and before the tree is asked for again.
    session.Notified(*hidden);
    EXPECT_TRUE(session.tree_hidden());
    EXPECT_TRUE(driver.window(*window)->state.hidden);

    EXPECT_EQ(session.ShowTreeAgain(), host::Session::ShowTree::kShown);
    // The tree's window lives on another thread, so it may still be hidden when ShowTreeAgain
    // returns. Reading its state before it is idle could see the old value.
    ASSERT_TRUE(driver.wait_idle(*window));
    EXPECT_FALSE(driver.window(*window)->state.hidden);

    // The watch of assigned requests: one for a user with a staff code; it
    // ends with the session, and none starts once the session ended.
    const auto ignore = [](std::vector<kd70::RequestAssignment>) {};
    EXPECT_FALSE(session.WatchAssignments("", "admin", ignore)) << "no staff code";
    EXPECT_TRUE(session.WatchAssignments("E01", "admin", ignore));
    EXPECT_FALSE(session.WatchAssignments("E01", "admin", ignore)) << "one runs already";
    // The list has to be taken before End, while the tree and the watch still run; afterwards it
    // would leave out the very threads whose end is checked.
    const std::vector<rt::ThreadNumber> running = rt::running_threads();

    // Nothing waits between End and the checks below, so End may return only once the threads are
    // over.
    EXPECT_TRUE(session.End());
    EXPECT_FALSE(rt::thread_running(tree));
    for (rt::ThreadNumber thread : running) {
      EXPECT_FALSE(rt::thread_running(thread)) << "thread " << thread;
    }
    EXPECT_FALSE(session.WatchAssignments("E01", "admin", ignore)) << "the session ended";
    EXPECT_FALSE(besk::Life().Running()) << "KILL reached the sibling modules";
  }
  // The library goes after the session that used it, and the folder last, because the database and
  // the settings file lie in it.
  module.reset();
  std::filesystem::remove_all(folder);
}

}  // namespace
