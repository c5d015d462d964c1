/*
 * Saves numbered PNGs of the frame and its menus into the folder an environment variable names;
 * unset or empty, nothing is connected. Each save waits for a zero-length timer, so it runs from
 * the event loop after the triggering signal returns.
 */
#include "suite/host/desktop/screenshot.h"

#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <cstdlib>

#include "suite/host/desktop/frame_window.h"

namespace host {

FrameScreenshots::FrameScreenshots(FrameWindow& frame) : frame_(frame) {
  const char* folder = std::getenv("ZORVA_SCREENSHOTS");
  if (folder == nullptr || *folder == '\0') {
    return;
  }
  on_ = true;
  folder_ = QDir{QString::fromLocal8Bit(folder)};
  connect(frame.statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
    if (!message.isEmpty()) {
      // Once the new text is painted.
      QTimer::singleShot(0, this, [this] { Save(frame_); });
    }
  });
  for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>()) {
    connect(menu, &QMenu::aboutToShow, this,
            [this, menu] { QTimer::singleShot(0, this, [this, menu] { Save(*menu); }); });
  }
}

void FrameScreenshots::Save(QWidget& widget) {
  if (!on_ || !widget.isVisible()) {
    return;
  }
  // One counter serves frame and menus, so their files sort together by order taken.
  ++taken_;
  widget.grab().save(folder_.filePath(QStringLiteral("frame-%1.png").arg(taken_)));
}

}  // namespace host
