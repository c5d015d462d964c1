#pragma once

#include <QFont>
#include <string_view>

namespace qtfe {

// Makes the faces the windows name ("Arial", "MS Sans Serif") resolve to
// Liberation Sans, which has Arial's metrics, so layouts keep their proportions.
// Call once after the application object exists.
void install_font_substitutions();

// The font a window or control asks for: face name and size in points; an empty
// face or a size of 0 keeps the application's.
QFont window_font(std::string_view face, int points);

}  // namespace qtfe
