/*
 * Registers font substitutes and derives window fonts from the application's font.
 */
#include "platform/qt/fonts.h"

#include <QApplication>
#include <QString>

namespace qtfe {

void install_font_substitutions() {
  const QString liberation = QStringLiteral("Liberation Sans");
  for (const char* face : {"Arial", "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma"}) {
    // Qt uses a substitute only where the named face is not installed.
    QFont::insertSubstitution(QString::fromLatin1(face), liberation);
  }
}

QFont window_font(std::string_view face, int points) {
  QFont font = QApplication::font();
  // Weight and style stay the application's whichever parts are overridden.
  if (!face.empty()) {
    font.setFamily(QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size())));
  }
  if (points > 0)
    font.setPointSize(points);
  return font;
}

}  // namespace qtfe
