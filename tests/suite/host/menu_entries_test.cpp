// The host's Soporte menu names the module's windows as the desk knows them,
// each with a letter of its own for Alt.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "suite/host/menu_entries.h"

namespace {

// The letter "&" marks, in lower case.
char Letter(const std::string& text) {
  const std::size_t mark = text.find('&');
  EXPECT_NE(mark, std::string::npos) << text;
  return mark == std::string::npos ? 0 : static_cast<char>(std::tolower(text[mark + 1]));
}

TEST(MenuEntriesTest, TheModulesWindowsByTheirNamesEachWithItsOwnLetter) {
  const std::vector<std::string> exports = {
      "ZORVA:TREEAPP",     "ZORVA:BRWRSO",      "ZORVA:BRWRSORPTA", "ZORVA:SLCRSORPTA",
      "ZORVA:SLCBUSQUEDA", "ZORVA:WININFORMES", "ZORVA:WINNUEVA"};
  const std::vector<host::MenuEntry> entries = host::MenuEntries(exports);
  const std::vector<host::MenuEntry> expected = {
      {"ZORVA:TREEAPP", "Ár&bol de Soporte"},
      {"ZORVA:BRWRSO", "&Requerimientos"},
      {"ZORVA:BRWRSORPTA", "Res&puestas por Revisor"},
      {"ZORVA:SLCRSORPTA", "&Consultar Requerimientos por Revisor"},
      {"ZORVA:SLCBUSQUEDA", "B&uscar en el Soporte"},
      {"ZORVA:WININFORMES", "&Informes del Soporte"},
      // A window the desk does not know yet keeps its export name, with a
      // letter the others left (Z, O: free; the menu's own take M and S).
      {"ZORVA:WINNUEVA", "&ZORVA:WINNUEVA"},
  };
  EXPECT_EQ(entries, expected);

  std::set<char> letters{Letter(host::kShowTreeText), Letter(host::kAssignmentNoticesText),
                         Letter(host::kQuitText)};
  for (const host::MenuEntry& entry : entries) {
    SCOPED_TRACE(entry.text);
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(Letter(entry.text))))
        << "a plain letter: an accented one is no key of its own";
    EXPECT_TRUE(letters.insert(Letter(entry.text)).second) << "taken already";
  }
}

TEST(MenuEntriesTest, NamesAreKnownWhateverTheirCase) {
  const std::vector<host::MenuEntry> entries = host::MenuEntries({"zorva:BrwRSO"});
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].procedure, "zorva:BrwRSO") << "started by the export's own spelling";
  EXPECT_EQ(entries[0].text, "&Requerimientos");
}

}  // namespace
