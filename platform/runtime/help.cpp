/*
 * Turns a window's help id into a page file name, finds the folder that holds the pages, and
 * either sends the front end a request for the page or tells the user what is missing. An event
 * loop calls offer_help() so that F1 reaches it, then passes its events to took_help_key(), which
 * picks the page and hands it to show_help(). Nothing is kept between calls: the folder is looked
 * for afresh on each request.
 */
#include "platform/runtime/help.h"

#include <array>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/front_end.h"
#include "platform/runtime/program_folder.h"
#include "platform/runtime/threads.h"
#include "platform/runtime/window.h"

namespace rt {
namespace {

// The second bytes of the UTF-8 letters of Spanish with an accent or a
// tilde (their first byte is 0xC3), and the plain letter each stands for.
constexpr std::array<std::pair<unsigned char, char>, 14> kAccented{{
    {0x81, 'a'},
    {0x89, 'e'},
    {0x8D, 'i'},
    {0x93, 'o'},
    {0x9A, 'u'},
    {0x9C, 'u'},
    {0x91, 'n'},
    {0xA1, 'a'},
    {0xA9, 'e'},
    {0xAD, 'i'},
    {0xB3, 'o'},
    {0xBA, 'u'},
    {0xBC, 'u'},
    {0xB1, 'n'},
}};

// Gives 0 for a byte outside the table, which help_page_name() treats like any other separator.
char plain_letter(unsigned char second) {
  for (const auto& [byte, letter] : kAccented) {
    if (byte == second) {
      return letter;
    }
  }
  return 0;
}

// The error_code overload does not throw: a path that cannot be examined counts as no folder, and
// the search in help_folder() goes on upwards.
bool is_folder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

std::string missing_text(const std::string& page, const std::filesystem::path& folder) {
  if (page.empty()) {
    return "Esta ventana no tiene página de ayuda.";
  }
  if (folder.empty()) {
    return "No se encontró la carpeta de las páginas de ayuda (share/zorva/help junto al "
           "programa, o la que indique ZORVA_HELP_DIR).|Falta la página «" +
           page + "».";
  }
  return "No se encontró la página de ayuda de esta ventana.|Falta «" + page + "» en la carpeta " +
         folder.string() + ".";
}

}  // namespace

// For example "~Año/2" loses its "~", "A" becomes "a", the two bytes of "ñ" become "n", and "/"
// only sets the gap, giving "ano_2.html".
std::string help_page_name(std::string_view help_id) {
  if (help_id.starts_with('~')) {
    help_id.remove_prefix(1);
  }
  std::string name;
  bool gap = false;
  for (std::size_t i = 0; i < help_id.size(); ++i) {
    const auto c = static_cast<unsigned char>(help_id[i]);
    char letter = 0;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      letter = static_cast<char>(c);
    } else if (c >= 'A' && c <= 'Z') {
      letter = static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xC3 && i + 1 < help_id.size()) {
      letter = plain_letter(static_cast<unsigned char>(help_id[i + 1]));
      if (letter != 0) {
        ++i;
      }
    }
    if (letter == 0) {
      gap = true;
      continue;
    }
    // The "_" waits for the next letter, so separators at the start or end of the id leave none.
    if (gap && !name.empty()) {
      name += '_';
    }
    gap = false;
    name += letter;
  }
  return name.empty() ? name : name + ".html";
}

std::string help_page_of(const WindowDescription& window) {
  return window.help_page.empty() ? help_page_name(window.help_id) : window.help_page;
}

std::filesystem::path help_folder() {
  // A folder named here is taken as it is, without checking that it exists; an empty variable
  // counts as unset.
  if (const char* named = std::getenv("ZORVA_HELP_DIR"); named != nullptr && *named != '\0') {
    return named;
  }
  const std::filesystem::path below = std::filesystem::path("share") / "zorva" / "help";
  for (std::filesystem::path folder = program_folder(); !folder.empty();
       folder = folder.parent_path()) {
    if (is_folder(folder / below)) {
      return folder / below;
    }
    // The parent of a root path is the root itself, so without this stop the loop would never end.
    if (folder == folder.root_path()) {
      break;
    }
  }
  return {};
}

bool show_help(WindowId window, std::string_view page) {
  const std::string name{page};
  const std::filesystem::path folder = help_folder();
  std::error_code error;
  if (!name.empty() && !folder.empty() && std::filesystem::is_regular_file(folder / name, error)) {
    if (const std::shared_ptr<FrontEnd> screen = front_end()) {
      screen->deliver(HelpRequested{window, current_thread(), name, (folder / name).string()});
    }
    return true;
  }
  message_box(missing_text(name, folder), "Ayuda", MessageIcon::kExclamation, kButtonOk);
  return false;
}

void offer_help(Window& window) {
  window.alert(key::kF1);
}

// True means the key was handled, even when show_help() could only report a missing page.
bool took_help_key(const Window& window, const Event& event) {
  if (event.kind != EventKind::kAlertKey || event.key != key::kF1) {
    return false;
  }
  show_help(window.id(), help_page_of(window.description()));
  return true;
}

}  // namespace rt
