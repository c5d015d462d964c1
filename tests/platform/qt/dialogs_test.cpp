/*
 * Checks the dialogs that procedure threads ask for: message and stop boxes, popup menus, file
 * dialogs and the clipboard. A step on a window's thread makes the rt call and blocks in it, while
 * the test, on the GUI thread, finds the dialog among the top-level widgets, answers it as a user
 * would and waits for the result the step stores. The wait has to keep the Qt loop turning, since
 * the dialog is shown on the very thread that waits. The same calls made from the GUI thread
 * itself are checked too.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "platform/qt/qt_front_end.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/threads.h"
#include "tests/platform/qt/window_thread.h"

namespace {

using qtfe_test::WindowThread;

rt::WindowDescription small_window(const char* caption) {
  rt::WindowDescription w;
  w.caption = caption;
  w.width = 120;
  w.height = 60;
  return w;
}

// The visible dialog of type T whose text passes `wanted`, waiting for it.
template <typename T>
T* wait_dialog(const std::function<bool(T*)>& wanted = [](T*) { return true; }) {
  // Stays null when 5000 ms pass without a match, so callers assert on the result before they use
  // it.
  T* found = nullptr;
  (void)QTest::qWaitFor(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          auto* dialog = qobject_cast<T*>(w);
          // Hidden dialogs are passed over, so one that was already answered but not yet deleted
          // is not taken for the new one.
          if (dialog && dialog->isVisible() && wanted(dialog)) {
            found = dialog;
            return true;
          }
        }
        return false;
      },
      5000);
  return found;
}

// Finds a button by its caption without the '&' that marks its letter, so "&No" would match "No".
// Gives null when no button reads so.
QAbstractButton* button_reading(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons()) {
    if (b->text().remove('&') == text)
      return b;
  }
  return nullptr;
}

class Dialogs : public testing::Test {
 protected:
  WindowThread* open(const char* caption) {
    windows.push_back(std::make_unique<WindowThread>(small_window(caption)));
    EXPECT_TRUE(windows.back()->wait_open());
    return windows.back().get();
  }
  // Declared before the windows, so it is destroyed after them: the window threads end while the
  // screen they talk to still exists.
  qtfe::FrontEndSetup setup;
  std::vector<std::unique_ptr<WindowThread>> windows;
};

TEST_F(Dialogs, MessageBoxOfAProcedureThreadIsShownAndAnswered) {
  WindowThread* window = open("Árbol");
  // -1 stands for "not answered yet" and is distinct from the button values the test expects.
  std::atomic<int> answer{-1};
  // run_step() returns while the step is still blocked in message_box(); were it to wait for the
  // step's end, the test could not go on to press the button.
  window->run_step([&](rt::Window&) {
    answer =
        rt::message_box("'xyz' not found.|Continue search from beginning?", "Search results",
                        rt::MessageIcon::kQuestion, rt::kButtonYes | rt::kButtonNo, rt::kButtonNo);
  });
  QMessageBox* box = wait_dialog<QMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Search results"));
  // The '|' in the runtime's text is a line break on screen.
  EXPECT_EQ(box->text(), QStringLiteral("'xyz' not found.\nContinue search from beginning?"));
  EXPECT_EQ(box->icon(), QMessageBox::Question);
  EXPECT_EQ(box->buttons().size(), 2);
  // The captions come from the front end in Spanish, whatever language the message is in.
  QAbstractButton* yes = button_reading(box, QStringLiteral("Sí"));
  ASSERT_NE(yes, nullptr);
  EXPECT_EQ(box->defaultButton(), button_reading(box, QStringLiteral("No")));
  EXPECT_EQ(answer.load(), -1);
  QTest::mouseClick(yes, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.load() != -1; }, 5000));
  EXPECT_EQ(answer.load(), rt::kButtonYes);
}

TEST_F(Dialogs, TwoThreadsAskingAtOnceEachGetTheirOwnAnswer) {
  WindowThread* first = open("Primera");
  WindowThread* second = open("Segunda");
  std::atomic<int> first_answer{-1};
  std::atomic<int> second_answer{-1};
  first->run_step([&](rt::Window&) {
    first_answer =
        rt::message_box("primera", "", rt::MessageIcon::kNone, rt::kButtonOk | rt::kButtonCancel);
  });
  second->run_step([&](rt::Window&) {
    second_answer =
        rt::message_box("segunda", "", rt::MessageIcon::kNone, rt::kButtonOk | rt::kButtonCancel);
  });
  QMessageBox* box1 =
      wait_dialog<QMessageBox>([](QMessageBox* b) { return b->text() == "primera"; });
  QMessageBox* box2 =
      wait_dialog<QMessageBox>([](QMessageBox* b) { return b->text() == "segunda"; });
  ASSERT_NE(box1, nullptr);
  ASSERT_NE(box2, nullptr);
  // Answered first-in first-out: no nested loop makes the earlier box wait.
  QTest::mouseClick(box1->button(QMessageBox::Cancel), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return first_answer.load() != -1; }, 5000));
  // The second thread is still waiting: the first box's answer went to its own asker alone.
  EXPECT_EQ(second_answer.load(), -1);
  QTest::mouseClick(box2->button(QMessageBox::Ok), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return second_answer.load() != -1; }, 5000));
  EXPECT_EQ(first_answer.load(), rt::kButtonCancel);
  EXPECT_EQ(second_answer.load(), rt::kButtonOk);
}

TEST_F(Dialogs, ABoxDestroyedUnansweredWakesItsThreadWithTheSafeAnswer) {
  WindowThread* window = open("Ventana");
  std::atomic<int> answer{-1};
  window->run_step([&](rt::Window&) {
    answer = rt::message_box("¿Borrar?", "", rt::MessageIcon::kQuestion,
                             rt::kButtonYes | rt::kButtonNo, rt::kButtonNo);
  });
  QMessageBox* box = wait_dialog<QMessageBox>();
  ASSERT_NE(box, nullptr);
  // Deleting the box gives no button press. The thread still has to wake, and gets No, the default
  // button it passed as the last argument.
  delete box;
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.load() != -1; }, 5000));
  EXPECT_EQ(answer.load(), rt::kButtonNo);
}

// Stands outside the fixture because it has to destroy the setup itself while a thread is still
// waiting on its box.
TEST(DialogsAtTheEnd, BoxesStillOpenWhenTheScreenGoesWakeTheirThreads) {
  auto setup = std::make_unique<qtfe::FrontEndSetup>();
  std::atomic<int> answer{-1};
  const rt::ThreadNumber thread = rt::start(
      [&] {
        answer =
            rt::message_box("¿Guardar?", "", rt::MessageIcon::kQuestion,
                            rt::kButtonYes | rt::kButtonNo | rt::kButtonCancel, rt::kButtonCancel);
      },
      0);
  // A QPointer turns null when its box is deleted, which lets the test see below that the setup
  // took the box with it.
  QPointer<QMessageBox> box = wait_dialog<QMessageBox>();
  ASSERT_NE(box, nullptr);
  setup.reset();  // as a program ends its Qt loop with a box still open
  EXPECT_TRUE(box.isNull()) << "no box is left on screen without its screen";
  ASSERT_TRUE(rt::wait_thread_end(thread, std::chrono::seconds(5)));
  EXPECT_EQ(answer.load(), rt::kButtonCancel);
}

TEST_F(Dialogs, ABoxAskedFromTheGuiThreadIsRefusedInsteadOfDeadlocking) {
  // The GUI thread cannot wait for a box that it would have to show itself, so the call returns
  // the default button, No, at once.
  EXPECT_EQ(rt::message_box("desde la pantalla", "", rt::MessageIcon::kNone,
                            rt::kButtonYes | rt::kButtonNo, rt::kButtonNo),
            rt::kButtonNo);
  // A refused stop box answers kGoOn, so a question nobody saw does not end the program.
  EXPECT_EQ(rt::stop_box("fallo"), rt::StopChoice::kGoOn);
  // A clipboard write needs no waiting: it is done at once.
  rt::clipboard_write("SELECT 1");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("SELECT 1"));
}

TEST_F(Dialogs, StopBoxLetsTheUserGoOn) {
  WindowThread* window = open("Ventana");
  std::atomic<int> choice{-1};
  window->run_step([&](rt::Window&) { choice = static_cast<int>(rt::stop_box("Error SQL RSOS")); });
  QMessageBox* box = wait_dialog<QMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_TRUE(box->text().contains(QStringLiteral("Error SQL RSOS")));
  ASSERT_NE(button_reading(box, QStringLiteral("Terminar")), nullptr);
  QTest::mouseClick(button_reading(box, QStringLiteral("Continuar")), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return choice.load() != -1; }, 5000));
  EXPECT_EQ(choice.load(), static_cast<int>(rt::StopChoice::kGoOn));
}

TEST_F(Dialogs, PopupMenuAnswersTheChosenItemOrNone) {
  WindowThread* window = open("Lista");
  std::atomic<int> chosen{-1};
  // Resets the result before each question, so the wait that follows cannot be satisfied by the
  // answer to the one before.
  const auto ask = [&] {
    chosen = -1;
    window->run_step([&](rt::Window&) {
      chosen = rt::popup_menu({{{"&Insertar", true}, {"&Cambiar", true}, {"&Borrar", false}}});
    });
  };
  ask();
  QMenu* menu = wait_dialog<QMenu>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("&Cambiar"));
  EXPECT_FALSE(menu->actions()[2]->isEnabled());
  QTest::keyClick(menu, Qt::Key_C);  // the item's letter
  ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.load() != -1; }, 5000));
  // Items count from 1 ("&Insertar" is 1, "&Cambiar" 2), which leaves 0 free to mean that nothing
  // was chosen, as with Escape below.
  EXPECT_EQ(chosen.load(), 2);

  ask();
  menu = wait_dialog<QMenu>();
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.load() != -1; }, 5000));
  EXPECT_EQ(chosen.load(), 0);
}

TEST_F(Dialogs, FileDialogAndClipboardServeProcedureThreads) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("acta.txt"));
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // dialog opens.
  std::ofstream(file.toStdString()) << "acta";

  WindowThread* window = open("Formulario");
  std::mutex mutex;
  // The outer optional tells whether the dialog has returned, the inner one whether a file was
  // chosen. With a single optional a cancelled dialog would look like one still open. The mutex
  // guards it, as a string cannot be atomic.
  std::optional<std::optional<std::string>> chosen;
  window->run_step([&](rt::Window&) {
    rt::FileDialogRequest request;
    request.title = "Buscar Documentos";
    request.filters = rt::parse_file_filters("All Files|*.*");
    // The dialog starts in this folder, so the bare name typed below comes back as the full path
    // of the file.
    request.initial_path = folder.path().toStdString();
    request.flags.keep_directory = true;
    auto path = rt::file_dialog(request);
    std::lock_guard lock(mutex);
    chosen = path;
  });
  QFileDialog* dialog = wait_dialog<QFileDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buscar Documentos"));
  EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("All Files (*.*)")});
  // The user types the name into the dialog and presses Enter.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isAncestorOf(QApplication::focusWidget()); }));
  QTest::keyClicks(QApplication::focusWidget(), "acta.txt");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        std::lock_guard lock(mutex);
        return chosen.has_value();
      },
      5000));
  // The step writes the value once, and the wait saw it under the lock, so it can be read here
  // without locking.
  ASSERT_TRUE(chosen->has_value());
  EXPECT_EQ(**chosen, file.toStdString());

  std::atomic<bool> written{false};
  window->run_step([&](rt::Window&) {
    rt::clipboard_write("SELECT * FROM RSOS");
    // Set after the write returns, so seeing it true means that the clipboard already has the
    // text.
    written = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return written.load(); }, 5000));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("SELECT * FROM RSOS"));
}

}  // namespace
