#include "suite/host/menu_entries.h"

#include <array>
#include <cctype>
#include <set>
#include <string_view>

#include "platform/runtime/text.h"

namespace host {
namespace {

struct Known {
  std::string_view procedure;
  std::string_view text;
};

// Árbol takes its b: an accented letter is no key of its own.
constexpr std::array<Known, 6> kKnown = {{
    {"ZORVA:TREEAPP", "Ár&bol de Soporte"},
    {"ZORVA:BRWRSO", "&Requerimientos"},
    {"ZORVA:BRWRSORPTA", "Res&puestas por Revisor"},
    {"ZORVA:SLCRSORPTA", "&Consultar Requerimientos por Revisor"},
    {"ZORVA:SLCBUSQUEDA", "B&uscar en el Soporte"},
    {"ZORVA:WININFORMES", "&Informes del Soporte"},
}};

// The letter after "&" in `text`, in lower case; 0 when none.
char LetterOf(std::string_view text) {
  const std::size_t mark = text.find('&');
  if (mark == std::string_view::npos || mark + 1 >= text.size()) {
    return 0;
  }
  return static_cast<char>(std::tolower(static_cast<unsigned char>(text[mark + 1])));
}

// `text` with "&" before its first plain letter not in `taken`; as it is
// when every letter is taken.
std::string WithFreeLetter(const std::string& text, const std::set<char>& taken) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (std::isalpha(c) && !taken.contains(static_cast<char>(std::tolower(c)))) {
      return text.substr(0, i) + "&" + text.substr(i);
    }
  }
  return text;
}

}  // namespace

std::vector<MenuEntry> MenuEntries(const std::vector<std::string>& procedures) {
  std::set<char> taken{LetterOf(kShowTreeText), LetterOf(kAssignmentNoticesText),
                       LetterOf(kQuitText)};
  std::vector<MenuEntry> entries;
  std::vector<std::size_t> unknown;
  for (const std::string& procedure : procedures) {
    const std::string name = rt::upper(rt::clip(procedure));
    MenuEntry entry{procedure, {}};
    for (const Known& known : kKnown) {
      if (known.procedure == name) {
        entry.text = known.text;
        taken.insert(LetterOf(known.text));
      }
    }
    if (entry.text.empty()) {
      unknown.push_back(entries.size());
    }
    entries.push_back(std::move(entry));
  }
  // A window the desk does not know yet takes a letter the known ones left.
  for (std::size_t i : unknown) {
    entries[i].text = WithFreeLetter(entries[i].procedure, taken);
    taken.insert(LetterOf(entries[i].text));
  }
  return entries;
}

}  // namespace host
