// A window's help page as the Qt front end shows it: in the program's help
// window, titled by the page, following links between pages. Under
// scripts/screenshot (ZORVA_SCREENSHOTS set) it saves the help window's
// picture.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextBrowser>
#include <atomic>
#include <filesystem>

#include "platform/qt/help_viewer.h"
#include "platform/qt/qt_front_end.h"
#include "platform/qt/screen.h"
#include "platform/runtime/help.h"
#include "tests/platform/qt/window_thread.h"

namespace {

// The window runs on a thread of its own while this one runs Qt's events, so what the window asks
// for is awaited here before it is checked.
TEST(HelpViewer, TheWindowsPageShowsInTheHelpWindowAndItsLinksFollowThere) {
  const std::filesystem::path folder = rt::help_folder();
  // The expected paths below are built from this folder, so an empty one ends the test here.
  ASSERT_FALSE(folder.empty()) << "the build tree's share/zorva/help";
  qtfe::FrontEndSetup setup;
  rt::WindowDescription description;
  description.caption = "Tipos de Soporte";
  description.width = 200;
  description.height = 100;
  // The help id is not yet a file name: its leading tilde goes and it turns to lower case, giving
  // tipos_de_soporte.html below.
  description.help_id = "~Tipos_de_Soporte";
  qtfe_test::WindowThread window(description);
  ASSERT_TRUE(window.wait_open());
  EXPECT_EQ(setup.screen().help(), nullptr) << "made at the first page asked for";

  // Atomic because the window's step writes it and the test's thread reads it.
  std::atomic<bool> shown{false};
  window.run_step(
      [&](rt::Window& w) { shown = rt::show_help(w.id(), rt::help_page_of(w.description())); });
  // Waiting this way keeps handling Qt events, which lets the help window get made meanwhile. The
  // assertion guards the pointer used from here on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return setup.screen().help() != nullptr; }, 5000));
  qtfe::HelpViewer* help = setup.screen().help();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  EXPECT_TRUE(shown.load());
  EXPECT_EQ(help->windowTitle(), "Ayuda: Tipos de Soporte");
  EXPECT_EQ(std::filesystem::path(help->page_path().toStdString()),
            folder / "tipos_de_soporte.html");
  EXPECT_TRUE(help->browser()->toPlainText().contains("Sufijo"));
  if (const QByteArray out = qgetenv("ZORVA_SCREENSHOTS"); !out.isEmpty()) {
    help->grab().save(QString::fromUtf8(out) + "/ayuda-tipos_de_soporte.png");
  }

  // A relative source resolves against the page now showing, as a link inside it would, so the
  // title and the path must both move to the index.
  help->browser()->setSource(QUrl(QStringLiteral("indice.html")));
  EXPECT_EQ(help->windowTitle(), "Ayuda: Índice de la ayuda");
  EXPECT_EQ(std::filesystem::path(help->page_path().toStdString()), folder / "indice.html");
}

}  // namespace
