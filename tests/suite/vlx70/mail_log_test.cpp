// What the mail service leaves in the log when mail does not go: why, with
// neither the server's password nor the message's body.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "mail_test_support.h"
#include "platform/runtime/event_log.h"
#include "suite/vlx70/mail_service.h"
#include "suite/vlx70/outbox_drain.h"

namespace {

// Both markers are plain ASCII on one line, so a copy written to the log as it stands would be
// found by a simple search.
constexpr const char* kPassword = "s3creta-clave";
constexpr const char* kBody = "Texto privado del cliente";

// The log is opened per test inside dir_ and closed in TearDown, before that folder is destroyed.
class MailLog : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(rt::open_event_log(dir_.path() / "zorva.log", error)) << error;
    settings_.outbox = dir_.path() / "salida";
    settings_.user = "soporte";
    settings_.password = vlx::Secret(kPassword);
    settings_.timeout_seconds = 10;
    std::ofstream(dir_.path() / "cuerpo.txt", std::ios::binary) << kBody << "\r\n";
    request_.recipient = "ana@cliente.com";
    request_.sender = "soporte@desk.example";
    request_.subject = "Asignacion 1520";
    request_.body_file = (dir_.path() / "cuerpo.txt").string();
  }
  void TearDown() override { rt::close_event_log(); }

  vlx::MailResult Send() {
    const auto prepared = vlx::prepare_mail(request_, settings_);
    EXPECT_EQ(prepared.error, "");
    return vlx::deliver_mail(prepared.message, settings_);
  }
  // Opens the file anew on each call while the log is still open, so it sees entries added since
  // the last look.
  std::string Log() const {
    std::ifstream in{dir_.path() / "zorva.log"};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // An empty log would pass as well, so the tests first check that the expected entry is there.
  void ExpectNoSecret() const {
    EXPECT_EQ(Log().find(kPassword), std::string::npos) << Log();
    EXPECT_EQ(Log().find(kBody), std::string::npos) << Log();
  }

  vlx_test::TempDir dir_;
  vlx::MailSettings settings_;
  vlx::MailRequest request_;
};

TEST_F(MailLog, AServerThatCannotBeReachedIsLoggedAndTheMessageKept) {
  settings_.host = "127.0.0.1";
  settings_.port = vlx_test::unused_port();
  EXPECT_EQ(Send().outcome, vlx::MailOutcome::kKept);
  // The searched text stops after the colon, since the reason that follows depends on the system.
  EXPECT_NE(Log().find("| correo | no se envió por 127.0.0.1: "), std::string::npos) << Log();
  ExpectNoSecret();
}

TEST_F(MailLog, AMessageThatCannotBeKeptEitherIsLoggedAsLost) {
  // A regular file in place of the parent folder makes the outbox impossible to create, and no
  // host is set, so writing there is the only way left.
  std::ofstream(dir_.path() / "archivo") << "x";
  settings_.outbox = dir_.path() / "archivo" / "salida";
  EXPECT_EQ(Send().outcome, vlx::MailOutcome::kLost);
  EXPECT_NE(Log().find("| correo | no quedó en la bandeja de salida: "), std::string::npos)
      << Log();
  ExpectNoSecret();
}

TEST_F(MailLog, AnOutboxThatCannotBeSentIsLoggedWithWhatWaits) {
  // Queued while no host is set, this is the one message the drain must report as waiting, both in
  // its result and in the log entry, when the port turns out to be dead.
  EXPECT_EQ(Send().outcome, vlx::MailOutcome::kQueued);
  settings_.host = "127.0.0.1";
  settings_.port = vlx_test::unused_port();
  const vlx::OutboxDrain drain = vlx::send_outbox(settings_);
  EXPECT_EQ(drain.waiting, 1);
  EXPECT_NE(Log().find("| correo | la bandeja de salida no se vació (1 en espera): "),
            std::string::npos)
      << Log();
  ExpectNoSecret();
}

}  // namespace
