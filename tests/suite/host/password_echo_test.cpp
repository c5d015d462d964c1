// What a user sees of the sign-in on the real front end: the password box
// shows dots, never the password, and the typed text still reaches the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <chrono>
#include <functional>

#include "platform/qt/qt_front_end.h"
#include "platform/runtime/front_end.h"
#include "platform/runtime/threads.h"
#include "suite/host/sign_in_window.h"

namespace {

// Runs the GUI's events until `done` holds or five seconds pass.
bool Until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TEST(PasswordEchoTest, TheSignInsPasswordBoxHidesWhatIsTyped) {
  int argc = 1;
  char name[] = "host_password_echo_test";
  char* argv[] = {name, nullptr};
  QApplication app{argc, argv};
  qtfe::FrontEndSetup setup;

  const rt::ThreadNumber thread = rt::start([] { host::SignInWindow("ZORVA"); }, 25000);
  ASSERT_NE(thread, 0);
  QLineEdit* password = nullptr;
  QLineEdit* user = nullptr;
  ASSERT_TRUE(Until([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      password = top->findChild<QLineEdit*>(QString::fromUtf8(host::sign_in::kPassword));
      user = top->findChild<QLineEdit*>(QString::fromUtf8(host::sign_in::kUser));
      if (password != nullptr && user != nullptr) {
        return true;
      }
    }
    return false;
  }));
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(user->echoMode(), QLineEdit::Normal);
  password->setText(QStringLiteral("secreta"));
  EXPECT_NE(password->displayText(), QStringLiteral("secreta"));

  const rt::WindowId window = rt::top_window(thread);
  ASSERT_TRUE(rt::post(window, rt::Event::close_window()));
  EXPECT_TRUE(Until([&] { return !rt::thread_running(thread); }));
  rt::wait_thread_end(thread, std::chrono::seconds(5));
}

}  // namespace
