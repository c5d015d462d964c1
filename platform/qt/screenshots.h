#pragma once

#include <QDir>
#include <QObject>

namespace qtfe {

class Screen;
class WindowView;

// Saves a PNG of every window and dialog the screen shows, once its procedure
// thread is idle and everything it sent is drawn. With a count, the application
// ends after that many pictures. Programs turn it on with the environment:
// ZORVA_SCREENSHOTS=<folder> and, optionally, ZORVA_SCREENSHOT_COUNT=<n>.
class Screenshots : public QObject {
  Q_OBJECT

 public:
  Screenshots(Screen& screen, QDir folder, int count);
  // From the environment; null when ZORVA_SCREENSHOTS is not set.
  static Screenshots* from_environment(Screen& screen);

 signals:
  void saved(const QString& path);

 private:
  void capture_when_idle(WindowView* view, int attempts_left);
  void capture_dialog(QWidget* dialog);
  void save(QWidget* widget, const QString& title);

  QDir folder_;
  int count_;
  int taken_ = 0;
};

}  // namespace qtfe
