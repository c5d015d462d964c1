#pragma once

#include <QCursor>
#include <QIcon>
#include <string_view>

namespace qtfe {

// The icons and cursors the windows name ("A.ICO", "Exits.ico", "mano.cur"...),
// drawn for this system as SVGs compiled into the library. Names match ignoring
// case, folders and a leading "~". An unknown icon is a null QIcon.
QIcon icon_for(std::string_view name);
bool has_icon(std::string_view name);

// An unknown cursor name gives the ordinary arrow.
QCursor cursor_for(std::string_view name);

}  // namespace qtfe
