#pragma once

#include <memory>

#include "platform/qt/qt_front_end.h"
#include "platform/runtime/front_end.h"
#include "platform/runtime/threads.h"

namespace qtfe {
class Screenshots;
class WindowView;
}  // namespace qtfe

namespace screen_test {

// The Qt front end in force for one test, saving each window's picture when
// the test runs under scripts/screenshot (ZORVA_SCREENSHOTS set).
class WindowsOnScreen {
 public:
  WindowsOnScreen();
  ~WindowsOnScreen();

  // The thread's top window once it is shown and its thread idle, other than
  // `not_this` (the window it had before); null when none came in time.
  qtfe::WindowView* Shown(rt::ThreadNumber thread, rt::WindowId not_this = 0);
  // Waits until the pictures asked for are saved (at once without pictures).
  bool PicturesSaved(int count);
  // Closes the thread's windows one by one until the thread ends.
  bool CloseAll(rt::ThreadNumber thread);

 private:
  qtfe::FrontEndSetup setup_;
  qtfe::Screenshots* pictures_ = nullptr;
  int saved_ = 0;
};

}  // namespace screen_test
