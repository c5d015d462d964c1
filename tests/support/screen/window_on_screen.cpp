/*
 * Runs the Qt front end for a test and waits on windows that belong to program threads. Each wait
 * polls through qWaitFor, which keeps Qt's events running meanwhile, and gives up after kWaitMs.
 */
#include "tests/support/screen/window_on_screen.h"

#include <QCoreApplication>
#include <QTest>

#include "platform/qt/screenshots.h"
#include "platform/qt/window_view.h"

namespace screen_test {
namespace {

constexpr int kWaitMs = 10000;

}  // namespace

WindowsOnScreen::WindowsOnScreen() {
  pictures_ = qtfe::Screenshots::from_environment(setup_.screen());
  if (pictures_ != nullptr) {
    QObject::connect(pictures_, &qtfe::Screenshots::saved, [this] { ++saved_; });
  }
}

WindowsOnScreen::~WindowsOnScreen() = default;

qtfe::WindowView* WindowsOnScreen::Shown(rt::ThreadNumber thread, rt::WindowId not_this) {
  qtfe::WindowView* view = nullptr;
  const bool shown = QTest::qWaitFor(
      [&] {
        const rt::WindowId top = rt::top_window(thread);
        // Set afresh at each poll, so after a timeout it may still point to a window that was not
        // ready; the return below gives null then.
        view = top == not_this ? nullptr : setup_.screen().view(top);
        return view != nullptr && view->isVisible() &&
               rt::activity(view->id()) == rt::Activity::kIdle;
      },
      kWaitMs);
  QCoreApplication::processEvents();
  return shown ? view : nullptr;
}

bool WindowsOnScreen::PicturesSaved(int count) {
  // The count runs from the object's creation, so a test that has already waited for one picture
  // asks for 2 next.
  return pictures_ == nullptr || QTest::qWaitFor([&] { return saved_ >= count; }, kWaitMs);
}

bool WindowsOnScreen::CloseAll(rt::ThreadNumber thread) {
  return QTest::qWaitFor(
      [&] {
        if (!rt::thread_running(thread)) {
          return true;
        }
        const rt::WindowId top = rt::top_window(thread);
        // A window is asked to close only while idle; the poll goes on until the thread has ended,
        // since closing one window may uncover another.
        if (top != 0 && rt::activity(top) == rt::Activity::kIdle) {
          rt::post(top, rt::Event::close_window());
        }
        return false;
      },
      kWaitMs);
}

}  // namespace screen_test
