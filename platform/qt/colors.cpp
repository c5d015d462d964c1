/*
 * Splits a BGR integer into a QColor, red from the lowest byte.
 */
#include "platform/qt/colors.h"

namespace qtfe {

std::optional<QColor> color_from_bgr(int bgr) {
  if (bgr < 0)
    return std::nullopt;
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace qtfe
