#include "platform/qt/dialog_units.h"

#include <QFontMetrics>
#include <QString>

namespace qtfe {

namespace {
// The average width is taken over both alphabets, rounded, the way the dialog
// manager the window layouts were drawn for measures its base unit.
int average_width(const QFontMetrics& metrics) {
  static const QString kAlphabet =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int total = metrics.horizontalAdvance(kAlphabet);
  return (total / 26 + 1) / 2;
}
}  // namespace

DialogUnits::DialogUnits(const QFont& font)
    : avg_width_(average_width(QFontMetrics(font))), height_(QFontMetrics(font).height()) {
  if (avg_width_ < 1)
    avg_width_ = 1;
  if (height_ < 1)
    height_ = 1;
}

int DialogUnits::scale(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

}  // namespace qtfe
