/*
 * Runs the Qt front end as a program would: procedure threads started through rt ask for things
 * while the test's own thread spins the Qt loop. Each test makes a FrontEndSetup before a thread
 * uses rt, and its end takes the front end away again. Results come back through saved signals,
 * the loop's exit code or atomics the threads write.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/qt/qt_front_end.h"
#include "platform/qt/screenshots.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/threads.h"
#include "tests/platform/qt/window_thread.h"

namespace {

TEST(Application, ScreenshotsSaveEachWindowOnceItsThreadIsIdle) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  qtfe::FrontEndSetup setup;
  auto* shots = new qtfe::Screenshots(setup.screen(), QDir(folder.path()), 0);
  QStringList saved;
  QObject::connect(shots, &qtfe::Screenshots::saved, [&](const QString& path) { saved << path; });

  rt::WindowDescription description;
  description.caption = "Árbol de procedimientos";
  description.width = 100;
  description.height = 50;
  rt::ControlDescription label;
  label.kind = rt::ControlKind::kString;
  label.use_name = "?Texto";
  label.at = {4, 4, 90, 10};
  description.controls = {label};
  qtfe_test::WindowThread window(description);
  ASSERT_TRUE(window.wait_open());
  // Ids count from 1 in the order of the description, so 1 is the label.
  window.run_step([](rt::Window& w) { w.set_text(1, "texto puesto antes de la foto"); });

  ASSERT_TRUE(QTest::qWaitFor([&] { return !saved.isEmpty(); }, 5000));
  ASSERT_EQ(saved.size(), 1);
  // The name is a two-digit number and then the caption in lower case, its accent dropped and its
  // spaces turned into hyphens.
  EXPECT_TRUE(saved.front().endsWith(QStringLiteral("01-arbol-de-procedimientos.png")));
  const QImage image(saved.front());
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), setup.screen().view(window.id())->size());
}

TEST(Application, HaltFromAProcedureThreadEndsTheQtLoopWithItsCode) {
  qtfe::FrontEndSetup setup;
  const rt::ThreadNumber thread = rt::start([] { rt::halt(3); }, 0);
  ASSERT_NE(thread, 0);
  // The thread may reach halt() before the loop starts, so the request has to be kept until exec()
  // can obey it.
  EXPECT_EQ(QApplication::exec(), 3);
  EXPECT_TRUE(rt::wait_thread_end(thread, std::chrono::seconds(5)));
}

TEST(Application, ClosingTheLastBoxLeavesTheApplicationRunningWhileAThreadWaits) {
  QApplication::setQuitOnLastWindowClosed(true);  // Qt's own default
  qtfe::FrontEndSetup setup;
  std::atomic<int> answered{0};
  const rt::ThreadNumber thread = rt::start(
      [&] {
        // Each box is the only window on screen when it closes.
        for (const char* text : {"Primera", "Segunda"}) {
          if (rt::message_box(text, "Cajas", rt::MessageIcon::kNone, rt::kButtonOk,
                              rt::kButtonOk) == rt::kButtonOk) {
            ++answered;
          }
        }
      },
      0);
  ASSERT_NE(thread, 0);
  // Plays the user: each tick presses OK on one visible box, and once the thread has ended leaves
  // the loop with 7. A loop ended by the last window closing would return 0 instead.
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box != nullptr && box->isVisible()) {
        box->button(QMessageBox::Ok)->click();
        return;
      }
    }
    if (!rt::thread_running(thread)) {
      QCoreApplication::exit(7);
    }
  });
  user.start(20);
  EXPECT_EQ(QApplication::exec(), 7);
  EXPECT_EQ(answered, 2);
  EXPECT_TRUE(rt::wait_thread_end(thread, std::chrono::seconds(5)));
}

TEST(Application, AFrontEndAThreadStillHoldsDropsWhatItIsGivenOnceTheSetupIsGone) {
  std::shared_ptr<rt::FrontEnd> held;
  {
    qtfe::FrontEndSetup setup;
    held = rt::front_end();
  }
  ASSERT_NE(held, nullptr);
  // As a procedure thread that took the front end just before it went.
  std::thread late([&] { held->deliver(rt::WindowClosed{1}); });
  late.join();
  // Runs whatever the late delivery may have queued, so that a use of the destroyed screen would
  // show up inside this test.
  QCoreApplication::processEvents();
  EXPECT_EQ(rt::front_end(), nullptr);
}

}  // namespace
