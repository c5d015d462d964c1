#pragma once

#include <QObject>

class QSocketNotifier;

namespace host {

// Ends the application the orderly way (the frame closes, every procedure
// thread ends, then KILL) when the terminal sends SIGINT or SIGTERM, as a
// Ctrl+C on the run command does. The signal only wakes the GUI's loop; the
// ending runs there.
class QuitOnSignal : public QObject {
  Q_OBJECT

 public:
  explicit QuitOnSignal(QObject* parent = nullptr);
  ~QuitOnSignal() override;

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace host
