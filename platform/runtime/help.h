#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/runtime/event.h"
#include "platform/runtime/window_description.h"
#include "platform/runtime/window_id.h"

namespace rt {

class Window;

// The file name of the page a help id names: a leading "~" dropped, letters
// in lower case and without accents, every run of other characters one "_",
// and ".html": "~Incidentes_y/o_Accidentes" names
// "incidentes_y_o_accidentes.html". Empty for an id with no letter or digit.
std::string help_page_name(std::string_view help_id);

// The page a window's help shows: the one its description names, else the
// one its help id names; empty when it has neither.
std::string help_page_of(const WindowDescription& window);

// Where the help pages are: the folder ZORVA_HELP_DIR names when it is set;
// else share/zorva/help in the program's folder or the nearest folder above
// it that has one (bin/.. when installed, the build tree's top in a build).
// Empty when there is none.
std::filesystem::path help_folder();

// Shows a window's help page: when the page is in the help folder, sends the
// front end a help request for it and returns at once, without waiting for
// the page to be shown; otherwise shows a message box that says which page
// is missing, and where it was looked for. True when the page was there.
bool show_help(WindowId window, std::string_view page);

// For a window that runs its own event loop: offer_help makes F1 come to it,
// and took_help_key, given each event, shows the window's page when the
// event is that key (and then says so, so the loop skips the event).
void offer_help(Window& window);
bool took_help_key(const Window& window, const Event& event);

}  // namespace rt
