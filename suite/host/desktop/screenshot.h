#pragma once

#include <QDir>
#include <QObject>

class QWidget;

namespace host {

class FrameWindow;

// With ZORVA_SCREENSHOTS set (as the screenshot script sets it), saves a PNG
// of the frame each time its status bar changes, and of its menus as they
// open, so the frame can be seen beside the runtime windows the front end
// saves.
class FrameScreenshots : public QObject {
  Q_OBJECT

 public:
  explicit FrameScreenshots(FrameWindow& frame);

 private:
  void Save(QWidget& widget);

  FrameWindow& frame_;
  QDir folder_;
  bool on_ = false;
  int taken_ = 0;
};

}  // namespace host
