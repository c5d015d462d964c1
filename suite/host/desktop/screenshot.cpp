#include "suite/host/desktop/screenshot.h"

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
      QTimer::singleShot(0, this, [this] { Save(); });
    }
  });
}

void FrameScreenshots::Save() {
  if (!on_ || !frame_.isVisible()) {
    return;
  }
  ++taken_;
  frame_.grab().save(folder_.filePath(QStringLiteral("frame-%1.png").arg(taken_)));
}

}  // namespace host
