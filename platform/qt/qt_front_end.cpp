#include "platform/qt/qt_front_end.h"

#include <QApplication>
#include <QThread>
#include <QtDebug>

#include "platform/qt/control_widgets.h"
#include "platform/qt/fonts.h"
#include "platform/qt/translation.h"

namespace qtfe {

QtFrontEnd::QtFrontEnd(Screen* screen) : screen_(screen) {}

void QtFrontEnd::detach() {
  std::lock_guard lock(mutex_);
  screen_ = nullptr;
}

void QtFrontEnd::deliver(rt::FrontEndMessage message) {
  auto* request = std::get_if<rt::DialogRequested>(&message);
  const bool on_gui_thread = QThread::currentThread() == qApp->thread();
  std::lock_guard lock(mutex_);
  if (screen_ == nullptr)
    return;  // dropped: a waiting thread gets its safe answer
  if (request && on_gui_thread) {
    if (std::holds_alternative<rt::ClipboardWrite>(request->dialog)) {
      screen_->handle(std::move(message));  // answered at once, nothing to wait for
      return;
    }
    qWarning("zorva: a dialog asked from the GUI thread is refused; it gets its safe answer");
    return;
  }
  // The lambda alone owns the message and so its reply channel: if the queued
  // call is dropped (the screen went away first), the waiting thread still wakes.
  Screen* screen = screen_;
  QMetaObject::invokeMethod(
      screen,
      [screen, message = std::move(message)]() mutable { screen->handle(std::move(message)); },
      Qt::QueuedConnection);
}

FrontEndSetup::FrontEndSetup() {
  QApplication::setQuitOnLastWindowClosed(false);
  install_font_substitutions();
  // Boxes and dialogs in the face and size of the windows they belong with.
  QApplication::setFont(description_font({}));
  install_spanish_translation();
  screen_ = std::make_unique<Screen>(
      [](rt::WindowId window, rt::Input input) { rt::post_input(window, std::move(input)); });
  // The runtime's halt ends the Qt loop; the program then closes down its threads.
  QObject::connect(screen_->dialogs(), &DialogPresenter::halt_requested, qApp,
                   [](int exit_code) { QCoreApplication::exit(exit_code); });
  front_end_ = std::make_shared<QtFrontEnd>(screen_.get());
  rt::set_front_end(front_end_);
}

FrontEndSetup::~FrontEndSetup() {
  rt::set_front_end(nullptr);
  // A procedure thread may have taken the front end just before and deliver
  // after the screen is gone: from here on its messages are dropped.
  front_end_->detach();
}

}  // namespace qtfe
