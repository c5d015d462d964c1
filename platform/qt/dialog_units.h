#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace qtfe {

// Converts dialog units to pixels for one font, as dialog layouts of the suite's
// windows expect: a horizontal unit is a quarter of the font's average character
// width, a vertical unit an eighth of its character height.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  // For tests and for fonts measured elsewhere.
  DialogUnits(int average_char_width, int char_height)
      : avg_width_(average_char_width), height_(char_height) {}

  int average_char_width() const { return avg_width_; }
  int char_height() const { return height_; }

  int x(int units) const { return scale(units, avg_width_, 4); }
  int y(int units) const { return scale(units, height_, 8); }
  QPoint point(int x_units, int y_units) const { return {x(x_units), y(y_units)}; }
  QSize size(int w_units, int h_units) const { return {x(w_units), y(h_units)}; }
  QRect rect(int x_units, int y_units, int w_units, int h_units) const {
    return {point(x_units, y_units), size(w_units, h_units)};
  }
  // Back from pixels (a resized window reports its new size in units).
  int x_units(int pixels) const { return scale(pixels, 4, avg_width_); }
  int y_units(int pixels) const { return scale(pixels, 8, height_); }

 private:
  // Rounded multiply-then-divide, so that units and pixels convert without drift.
  static int scale(int value, int numerator, int denominator);

  int avg_width_;
  int height_;
};

}  // namespace qtfe
