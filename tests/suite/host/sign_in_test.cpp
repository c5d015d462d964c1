// The host's sign-in window driven as a user drives it: wrong passwords are
// refused, said so in the window, with another try; the right one fills the
// sign-in globals from the profile.
#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/headless_driver.h"
#include "suite/host/sign_in_window.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/password.h"
#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"

namespace {

namespace si = host::sign_in;

class SignInTest : public testdb::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    std::string message;
    ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
    const std::optional<std::string> hash = kd70::HashPassword("clave-correcta");
    ASSERT_TRUE(hash);
    auto insert = connection().prepare(
        "INSERT INTO USR (USUARIO, NOMBRE, GRUPO, IDFUSR, IDCIA, CLAVE, OCULTAARBOL, ACTIVO) "
        "VALUES (?, 'Ana Gómez', 'ADM', 'E01', 'KORVEX', ?, ?, ?)");
    // Both users get the same password hash, so only the ACTIVO value can make the right password
    // fail for "inactiva".
    for (const auto& [user, hide, active] :
         {std::tuple{"ana", "1", 1}, std::tuple{"inactiva", "0", 0}}) {
      // By the second round the statement has already run to its end, so it is reset before it
      // takes the next user's values.
      insert->reset();
      insert->bind_text(1, user);
      insert->bind_text(2, *hash);
      insert->bind_text(3, hide);
      insert->bind_int(4, active);
      ASSERT_EQ(insert->step(), sqldb::StepResult::kDone) << insert->error().text;
    }
    exec("INSERT INTO VCO (APLICACION, VERSION, FECHA) VALUES ('ZORVA', '7.0.3', '2026-01-10')");
    // These globals outlive a test. Without the clearing, a user signed in by an earlier test
    // would break the checks that nobody is signed in.
    kd70::VLX.USUARIO.clear();
    kd70::GLO.CIAUSR.clear();
  }

  // Starts the sign-in window on a thread of its own and waits for it.
  void Open() {
    // The lambda looks up outcome_ only when the window is done, so a test that wants a new
    // outcome must put it in place before calling Open.
    thread_ = driver_.start([this] { *outcome_ = host::SignInWindow("ZORVA"); });
    rt::Driven<rt::WindowId> window = driver_.wait_window(thread_);
    ASSERT_TRUE(window) << window.error();
    window_ = *window;
  }

  // One try; what the window says about it.
  std::string Try(const std::string& user, const std::string& password) {
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(driver_.type(window_, si::kUser, user));
    EXPECT_TRUE(driver_.type(window_, si::kPassword, password));
    const rt::DriveResult pressed = driver_.press(window_, si::kAccept);
    EXPECT_TRUE(pressed) << pressed.error();
    EXPECT_TRUE(driver_.messages().empty()) << "no box to close before trying again";
    // The message is read right after the press without polling, so this relies on press returning
    // only once the try has been answered.
    rt::Driven<rt::ControlState> said = driver_.control(window_, si::kMessage);
    return said ? said->text : std::string{};
  }

  host::SignInOutcome Finished() {
    // The window's thread writes the outcome as its last step, so the copy is taken only after
    // that thread has ended.
    const rt::DriveResult ended = driver_.wait_thread_end(thread_);
    EXPECT_TRUE(ended) << ended.error();
    return *outcome_;
  }

  rt::HeadlessDriver driver_;
  rt::ThreadNumber thread_ = 0;
  rt::WindowId window_ = 0;
  std::shared_ptr<host::SignInOutcome> outcome_ = std::make_shared<host::SignInOutcome>();
};

TEST_P(SignInTest, WrongPasswordsAreRefusedThenTheRightOneSignsIn) {
  // A failed ASSERT inside Open leaves only Open; this wrapper makes it stop the test too.
  ASSERT_NO_FATAL_FAILURE(Open());
  struct Refused {
    const char* user;
    const char* password;
    std::string message;
  };
  const Refused refused[] = {
      {"ana", "clave-incorrecta", si::kWrongPassword},
      {"nadie", "clave-correcta", si::kWrongPassword},  // no user tells no more than a bad password
      {"ana", "", si::kNoPassword},
      {"inactiva", "clave-correcta", "El usuario inactiva está inactivo."},
      {"", "clave-correcta", si::kNoUser},
  };
  // The window was opened once, so each of the five refusals must leave it fit for the next try.
  for (const Refused& r : refused) {
    SCOPED_TRACE(std::string{r.user} + " / " + r.password);
    EXPECT_EQ(Try(r.user, r.password), r.message);
    EXPECT_EQ(driver_.control(window_, si::kPassword)->text, "") << "the password is not kept";
    EXPECT_TRUE(driver_.window(window_)->open) << "the user may try again";
    EXPECT_EQ(kd70::VLX.USUARIO.str(), "");
  }

  // Typed out here instead of calling Try, which reads the message line after the press; a
  // successful sign-in ends the window.
  ASSERT_TRUE(driver_.type(window_, si::kUser, "ana"));
  ASSERT_TRUE(driver_.type(window_, si::kPassword, "clave-correcta"));
  ASSERT_TRUE(driver_.press(window_, si::kAccept));
  const host::SignInOutcome outcome = Finished();
  EXPECT_TRUE(outcome.signed_in);
  EXPECT_EQ(outcome.user, "ana");
  EXPECT_EQ(kd70::VLX.USUARIO.str(), "ana");
  EXPECT_EQ(kd70::VLX.IDFUSR.str(), "E01");
  EXPECT_EQ(kd70::VLX.GRUPO.str(), "ADM");
  EXPECT_EQ(kd70::VLX.APLICACION.str(), "ZORVA");
  // The "1" comes from the row inserted for ana, and the 7.0.3 below from the VCO row for ZORVA.
  EXPECT_EQ(kd70::VLX.OCULTAARBOL.str(), "1");
  EXPECT_EQ(kd70::VLX.CNFOPCION.str(), "7.0.3");
  EXPECT_EQ(kd70::GLO.CIAUSR.str(), "KORVEX");
}

TEST_P(SignInTest, CancelOrClosingSignsNobodyIn) {
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "Cancelar" : "close box");
    // A new outcome for each round, so the second can't pass on what the first left behind.
    outcome_ = std::make_shared<host::SignInOutcome>();
    ASSERT_NO_FATAL_FAILURE(Open());
    // A name is typed before leaving, to show that it doesn't reach the globals unless the form is
    // accepted.
    ASSERT_TRUE(driver_.type(window_, si::kUser, "ana"));
    const rt::DriveResult done =
        cancel ? driver_.press(window_, si::kCancel) : driver_.close_window(window_);
    EXPECT_TRUE(done) << done.error();
    EXPECT_FALSE(Finished().signed_in);
    EXPECT_EQ(kd70::VLX.USUARIO.str(), "");
  }
}

ZORVA_ON_BOTH_ENGINES(SignInTest);

}  // namespace
