#pragma once

#include <QObject>
#include <memory>
#include <mutex>

#include "platform/qt/screen.h"
#include "platform/runtime/front_end.h"

namespace qtfe {

// The runtime's front end for a Qt program. deliver() runs on procedure threads:
// it only queues each message to the Screen on the GUI thread and never waits for
// it. A dialog asked from the GUI thread itself is refused (its thread would
// wait for the very loop it blocks), which wakes it with the safe answer; so is
// any dialog once the screen is gone.
class QtFrontEnd : public rt::FrontEnd {
 public:
  explicit QtFrontEnd(Screen* screen);
  void deliver(rt::FrontEndMessage message) override;
  // From now on messages are dropped; called on the GUI thread before the screen goes.
  void detach();

 private:
  std::mutex mutex_;
  Screen* screen_;  // guarded by mutex_
};

// Everything a Qt program of the suite sets up once its QApplication exists:
// font substitutes, Qt's Spanish texts, the application staying alive while
// threads wait with no window shown, the screen, and the front end in force.
// Destroying it takes the front end away again.
class FrontEndSetup {
 public:
  FrontEndSetup();
  ~FrontEndSetup();
  FrontEndSetup(const FrontEndSetup&) = delete;
  FrontEndSetup& operator=(const FrontEndSetup&) = delete;

  Screen& screen() { return *screen_; }

 private:
  std::unique_ptr<Screen> screen_;
  std::shared_ptr<QtFrontEnd> front_end_;
};

}  // namespace qtfe
