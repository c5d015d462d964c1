// The sign-in as a user meets it on the desktop: Enter in the password box
// does what a click on Aceptar does, once; whatever the sign-in has to say
// wraps inside its window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "platform/qt/window_view.h"
#include "suite/host/sign_in_window.h"
#include "suite/kd70/password.h"
#include "suite/kd70/schema.h"
#include "tests/platform/qt/window_thread.h"
#include "tests/support/db/engine_test.h"
#include "tests/support/screen/window_on_screen.h"

namespace {

namespace si = host::sign_in;

template <typename Widget>
Widget* Find(qtfe::WindowView& view, const char* use_name) {
  // The lookup goes by Qt object name and widget type together, and gives null when no child
  // matches both; callers must check it.
  return view.findChild<Widget*>(QString::fromUtf8(use_name));
}

class SignInScreenTest : public testdb::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A skip or fatal failure in the base's SetUp returns only from that function. Without this
    // check the lines below would go on to use a connection that may not be there.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    std::string message;
    ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
    const std::optional<std::string> hash = kd70::HashPassword("clave-correcta");
    ASSERT_TRUE(hash);
    exec(
        "INSERT INTO USR (USUARIO, NOMBRE, GRUPO, IDFUSR, IDCIA, CLAVE, OCULTAARBOL, ACTIVO) "
        "VALUES ('ana', 'Ana', 'ADM', 'E01', 'KORVEX', '" +
        *hash + "', '0', 1)");
  }
};

TEST_P(SignInScreenTest, EnterInThePasswordBoxAcceptsTheFormOnceAsAceptarDoes) {
  screen_test::WindowsOnScreen screen;
  // The lambda holds its own copy of the pointer, so the outcome stays alive even if a failed
  // ASSERT leaves the test while the sign-in's thread still runs.
  auto outcome = std::make_shared<host::SignInOutcome>();
  const rt::ThreadNumber thread =
      rt::start([outcome] { *outcome = host::SignInWindow("ZORVA"); }, 25000);
  qtfe::WindowView* view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);
  auto* user = Find<QLineEdit>(*view, si::kUser);
  auto* password = Find<QLineEdit>(*view, si::kPassword);
  auto* message = Find<QLabel>(*view, si::kMessage);
  ASSERT_TRUE(user && password && message);

  QTest::keyClicks(user, QStringLiteral("ana"));
  password->setFocus();
  QTest::keyClicks(password, QStringLiteral("clave-incorrecta"));
  QTest::keyClick(password, Qt::Key_Return);
  // The answer comes from the sign-in's own thread. qWaitFor keeps the GUI's events running while
  // it polls, so the label can change; a plain sleep here would hold them back.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return message->text() == QString::fromUtf8(si::kWrongPassword); }, 5000))
      << message->text().toStdString();
  // A second acceptance would answer "Escriba su contraseña." to the emptied box.
  ASSERT_NE(screen.Shown(thread), nullptr);
  EXPECT_EQ(message->text(), QString::fromUtf8(si::kWrongPassword));
  // The refusal empties the password box but leaves the user's name, which is why the second try
  // types only a password.
  EXPECT_TRUE(password->text().isEmpty());
  EXPECT_TRUE(screen.PicturesSaved(1));

  QTest::keyClicks(password, QStringLiteral("clave-correcta"));
  // Key_Enter is the keypad's key and Key_Return, used for the first try, the main one; between
  // them the two tries cover both.
  QTest::keyClick(password, Qt::Key_Enter);
  // This thread runs the GUI, so it keeps handling events until the other thread is over. Only
  // then is the outcome read, since that thread writes it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !rt::thread_running(thread); }, 10000));
  rt::wait_thread_end(thread, std::chrono::seconds(5));
  EXPECT_TRUE(outcome->signed_in);
  EXPECT_EQ(outcome->user, "ana");
}

ZORVA_ON_BOTH_ENGINES(SignInScreenTest);

// The longest things the sign-in says: each fits its message line, wrapped,
// without reaching past the window's edge.
TEST(SignInMessagesTest, EveryMessageWrapsInsideTheWindow) {
  screen_test::WindowsOnScreen screen;
  qtfe_test::WindowThread thread{host::SignInDescription()};
  ASSERT_TRUE(thread.wait_open());
  // The path is 58 characters without a space, which is harder to wrap than ordinary words.
  const std::string cause =
      "No existe la carpeta /home/usuario/.local/share/zorva/respaldos/"
      "mesa-de-soporte de la base de datos";
  const std::string texts[] = {
      si::kWrongPassword,
      si::kPreparing,
      "No se pudo consultar la tabla de usuarios. Revise la conexión con la base de datos.",
      si::kNotPrepared + cause + si::kTryAgain,
      std::string{si::kNotPrepared} +
          "El servidor PostgreSQL de soporte-central.empresa.example:5432 rechazó la conexión: "
          "FATAL:  password authentication failed for user \"soporte\"" +
          si::kTryAgain,
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    thread.run_step(
        [text](rt::Window& window) { window.set_text(window.control(si::kMessage), text); });
    QLabel* label = nullptr;
    // The label counts as found only once it shows this round's text. Otherwise the one still
    // showing the previous message could be measured, and a long text would pass on a short one's
    // height.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = top->findChild<QLabel*>(QString::fromUtf8(si::kMessage));
                found != nullptr && found->text() == QString::fromStdString(text)) {
              label = found;
              return true;
            }
          }
          return false;
        },
        5000));
    // Checked besides the height because an unwrapped text needs only one line: it would pass the
    // height check and still be cut at the right.
    EXPECT_TRUE(label->wordWrap());
    // heightForWidth tells how high the wrapped text gets at the label's present width. If it
    // needed 60 pixels in a label 40 high, the last lines would be lost.
    EXPECT_LE(label->heightForWidth(label->width()), label->height())
        << "cut at the bottom: " << label->heightForWidth(label->width()) << " > "
        << label->height();
    // geometry() is in the parent's coordinates, so the right edge can be compared with the
    // parent's width directly.
    EXPECT_LE(label->geometry().right(), label->parentWidget()->width());
  }
}

}  // namespace
