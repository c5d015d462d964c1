// Which page a window's help shows, where the pages are found, and what the
// front end hears when a page is there and when it is not.
#include "platform/runtime/help.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/runtime/headless_driver.h"
#include "tests/platform/runtime/scratch_folder.h"

namespace rt {
namespace {

TEST(HelpPage, AHelpIdNamesOnePageFile) {
  struct Case {
    const char* help_id;
    const char* page;
  };
  // The expected names show the rule: capitals become small, accents go, a run of other characters
  // gives a single underscore, and none is left in front. So "~Año  Ñandú--Ü" becomes ano_nandu_u.
  // An id with nothing usable in it, such as "~/:", gives an empty name and not a bare ".html".
  const Case cases[] = {
      {"~Incidentes_y/o_Accidentes", "incidentes_y_o_accidentes.html"},
      {"~Registro_Incidentes/Accidentes", "registro_incidentes_accidentes.html"},
      {"zorv:Frmsol", "zorv_frmsol.html"},
      {"~Instalación_de_Archivos", "instalacion_de_archivos.html"},
      {"~Año  Ñandú--Ü", "ano_nandu_u.html"},
      {"  ~?x", "x.html"},
      {"", ""},
      {"~", ""},
      {"~/:", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.help_id);
    EXPECT_EQ(help_page_name(c.help_id), c.page);
  }
}

TEST(HelpPage, AWindowsOwnPageComesBeforeTheOneItsSharedHelpIdNames) {
  WindowDescription window;
  window.help_id = "~Incidentes_y/o_Accidentes";
  EXPECT_EQ(help_page_of(window), "incidentes_y_o_accidentes.html");
  // help_id stays set, so this shows that the window's own page wins, not merely that it fills a
  // gap.
  window.help_page = "respuestas_por_revisor.html";
  EXPECT_EQ(help_page_of(window), "respuestas_por_revisor.html");
  EXPECT_EQ(help_page_of(WindowDescription{}), "");
}

// The environment belongs to the whole process, so the setting is removed after each test;
// otherwise a later test would look for its pages in this one's folder.
class HelpFolderTest : public ::testing::Test {
 protected:
  void TearDown() override { ::unsetenv("ZORVA_HELP_DIR"); }
  testing::ScratchFolder folder;
};

// Without the setting, the pages are share/zorva/help above the program: the
// build tree's, for a test program.
TEST_F(HelpFolderTest, TheSettingElseShareZorvaHelpAboveTheProgram) {
  ::unsetenv("ZORVA_HELP_DIR");
  const std::filesystem::path found = help_folder();
  // An empty path means no pages were found. That depends on how the build tree was configured, so
  // the test is skipped instead of failed.
  if (found.empty()) {
    GTEST_SKIP() << "this build tree has no share/zorva/help (packaging/ is not configured)";
  }
  EXPECT_TRUE(std::filesystem::is_directory(found)) << found;
  EXPECT_EQ(found.filename(), "help");
  EXPECT_EQ(found.parent_path().filename(), "zorva");
  EXPECT_EQ(found.parent_path().parent_path().filename(), "share");

  ::setenv("ZORVA_HELP_DIR", folder.path().c_str(), 1);
  EXPECT_EQ(help_folder(), folder.path());
}

TEST_F(HelpFolderTest, APageThatIsThereGoesToTheFrontEndAMissingOneIsSaidSo) {
  testing::write_text(folder / "tipos_de_soporte.html", "<html><title>Tipos</title></html>");
  ::setenv("ZORVA_HELP_DIR", folder.path().c_str(), 1);
  // show_help is not handed the driver, yet its requests and messages are read from here, so the
  // driver has to exist before the first call.
  HeadlessDriver driver;

  EXPECT_TRUE(show_help(7, "tipos_de_soporte.html"));
  // ASSERT, because the next line reads element 0.
  ASSERT_EQ(driver.help_requests().size(), 1u);
  const HelpRequested asked = driver.help_requests()[0];
  EXPECT_EQ(asked.window, 7);
  EXPECT_EQ(asked.page, "tipos_de_soporte.html");
  EXPECT_EQ(asked.path, (folder / "tipos_de_soporte.html").string());
  EXPECT_TRUE(driver.messages().empty());

  struct Missing {
    const char* page;
    std::string says;
  };
  const Missing missing[] = {
      {"clientes.html",
       "No se encontró la página de ayuda de esta ventana.|Falta «clientes.html» "
       "en la carpeta " +
           folder.path().string() + "."},
      {"", "Esta ventana no tiene página de ayuda."},
  };
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.page);
    // Queued before the call, since show_help puts up its message and returns without anyone there
    // to press a button. The check for unused answers at the end proves that both were consumed.
    driver.answer_next_message(kButtonOk);
    EXPECT_FALSE(show_help(7, m.page));
    ASSERT_FALSE(driver.messages().empty());
    EXPECT_EQ(driver.messages().back().text, m.says);
    EXPECT_EQ(driver.messages().back().caption, "Ayuda");
  }
  // The one request is still that of the page found above.
  EXPECT_EQ(driver.help_requests().size(), 1u) << "a missing page asks the front end nothing";
  EXPECT_EQ(driver.unused_answers(), 0u);
}

}  // namespace
}  // namespace rt
