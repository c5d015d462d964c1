/*
 * Switches the sign-in's password box to masked echo whenever the screen reports a shown window
 * holding it; other windows stay as they are.
 */
#include "suite/host/desktop/password_echo.h"

#include <QLineEdit>

#include "platform/qt/screen.h"
#include "suite/host/sign_in_window.h"

namespace host {

void HidePasswords(qtfe::Screen& screen) {
  QObject::connect(&screen, &qtfe::Screen::window_shown, &screen, [](qtfe::WindowView* view) {
    const QString name = QString::fromUtf8(sign_in::kPassword);
    if (auto* password = view->findChild<QLineEdit*>(name)) {
      password->setEchoMode(QLineEdit::Password);
    }
  });
}

}  // namespace host
