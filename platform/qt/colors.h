#pragma once

#include <QColor>
#include <optional>

namespace qtfe {

// A colour as the windows give it, 0x00BBGGRR; nothing for -1 (the default).
std::optional<QColor> color_from_bgr(int bgr);

}  // namespace qtfe
