/*
 * Calls the suite's mail entry point as a program would, on a thread run by a headless driver that
 * stands in for the user. The test's send starts the call and returns at once; finish waits for
 * the thread and hands back the outcome left in outcome_. In between, a test can drive the
 * composing window, and answers to expected messages are registered before the call is waited for.
 * The process's current folder is moved to a temporary one, so the company file, the body and the
 * outbox are found there by their relative names.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "mail_test_support.h"
#include "platform/runtime/current_dir.h"
#include "platform/runtime/headless_driver.h"
#include "suite/vlx70/mail.h"
#include "suite/vlx70/mail_compose_window.h"

namespace {

using namespace std::chrono_literals;

// The mail service as the suite calls it: settings from the company file in
// the current folder, messages shown through the front end.
class MailEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current folder is shared by the whole process, so it is remembered here and put back in
    // TearDown, which runs before dir_ is destroyed.
    previous_dir_ = rt::current_directory();
    ASSERT_TRUE(rt::set_current_directory(dir_.path().string()));
    std::ofstream("cuerpo.txt") << "Usuario Brevindo : Ana\r\nGracias.\r\n";
  }
  void TearDown() override { rt::set_current_directory(previous_dir_); }

  // Replaces the whole file, with the section that matches the company "01" passed by send. It has
  // to run before send, whose thread may read the file straight away.
  void company_settings(const std::string& lines) {
    std::ofstream("VlxEmpr.INI") << "[01]\r\n" << lines;
  }

  // The recipient is captured by value because the lambda may run after this function has
  // returned. Zero for automatic opens the composing window and 1 sends without it. There is one
  // outcome_ for the fixture, so finish a call before starting the next.
  rt::ThreadNumber send(int automatic, std::string recipient = "ana@cliente.com") {
    return driver_.start([this, automatic, recipient] {
      outcome_ =
          static_cast<int>(vlx::O_ENVIARMAIL(automatic, "01", recipient, "soporte@desk.example",
                                             "Re. Error al generar informe Asignacion 1520",
                                             ".\\cuerpo.txt", "zorva:FrmRSO", std::nullopt, ""));
    });
  }

  vlx::MailOutcome finish(rt::ThreadNumber thread) {
    EXPECT_TRUE(driver_.wait_thread_end(thread).ok());
    return static_cast<vlx::MailOutcome>(outcome_.load());
  }

  vlx_test::TempDir dir_;
  std::string previous_dir_;
  rt::HeadlessDriver driver_;
  // Atomic because the driver's thread writes it and the test's thread reads it. After a first
  // call it keeps the old outcome until the next one ends, so it should be read through finish.
  std::atomic<int> outcome_{-1};
};

TEST_F(MailEntry, AutomaticSendShowsNothingAndCopiesTheCompany) {
  vlx_test::LoopbackSmtp server(dir_.path() / "maildir");
  ASSERT_TRUE(server.ready());
  // The server must already be running, since its port goes into the company file.
  company_settings("ServidorSMTP=127.0.0.1\r\nPuertoSMTP=" + std::to_string(server.port()) +
                   "\r\nCopiaEmail=soporte@desk.example\r\n");
  EXPECT_EQ(finish(send(1)), vlx::MailOutcome::kSent);
  EXPECT_TRUE(driver_.dialogs().empty());
  const auto stored = server.messages(1, 10s);
  ASSERT_EQ(stored.size(), 1u);
  const auto decoded = vlx_test::decode_message(stored.front());
  EXPECT_EQ(decoded["cc"], nlohmann::json::array({"soporte@desk.example"}));
  EXPECT_EQ(decoded["body"], "Usuario Brevindo : Ana\nGracias.\n");
}

TEST_F(MailEntry, WithoutServerTheMessageWaitsInTheOutbox) {
  // No company file was written, so the defaults apply: no server, and an outbox named
  // BandejaSalida under the current folder.
  EXPECT_EQ(finish(send(1)), vlx::MailOutcome::kQueued);
  EXPECT_TRUE(driver_.dialogs().empty());
  EXPECT_EQ(vlx_test::files_with_extension(dir_.path() / "BandejaSalida", ".eml").size(), 1u);
}

// A sender that died mid-write left a hidden part: the company's next start
// clears it, and a message already whole stays to be sent.
TEST_F(MailEntry, AStartClearsWhatADeadSenderLeftInTheOutbox) {
  // A complete message is queued first so that the last check can show the cleanup spares it.
  EXPECT_EQ(finish(send(1)), vlx::MailOutcome::kQueued);
  const std::filesystem::path outbox = dir_.path() / "BandejaSalida";
  std::ofstream(outbox / ".20261226-0730-1.part") << "To: ana@cliente.com\r\nSubject: a medias";
  vlx::TidyOutbox("01");
  EXPECT_FALSE(std::filesystem::exists(outbox / ".20261226-0730-1.part"));
  EXPECT_EQ(vlx_test::files_with_extension(outbox, ".eml").size(), 1u);
}

TEST_F(MailEntry, FailuresAreShownWithTheirReason) {
  company_settings(
      "ServidorSMTP=127.0.0.1\r\nPuertoSMTP=" + std::to_string(vlx_test::unused_port()) + "\r\n");
  // Registered before the call starts, since finish waits for the thread to end and the message is
  // shown from that thread. Automatic mode hides the composing window but not failures.
  driver_.answer_next_message(rt::kButtonOk);
  EXPECT_EQ(finish(send(1)), vlx::MailOutcome::kKept);
  auto messages = driver_.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "Envío de Correo - zorva:FrmRSO");
  EXPECT_NE(messages[0].text.find("bandeja de salida"), std::string::npos) << messages[0].text;
  EXPECT_EQ(vlx_test::files_with_extension(dir_.path() / "BandejaSalida", ".eml").size(), 1u);

  // The line break makes the recipient invalid, so the call ends as kRefused and leaves nothing
  // behind: the one file counted below is from the failed send above. The driver's list of
  // messages also keeps growing, hence two.
  driver_.answer_next_message(rt::kButtonOk);
  EXPECT_EQ(finish(send(1, "ana@cliente.com\r\nBcc: otro@x.com")), vlx::MailOutcome::kRefused);
  messages = driver_.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[1].text.find("no válida"), std::string::npos) << messages[1].text;
  EXPECT_EQ(vlx_test::files_with_extension(dir_.path() / "BandejaSalida", ".eml").size(), 1u);
}

TEST_F(MailEntry, MissingBodyFileIsToldAndTheMessageStillGoes) {
  // SetUp created the file, so it is removed to provoke the notice. The notice needs an answer,
  // and the mail is then queued all the same.
  std::filesystem::remove("cuerpo.txt");
  driver_.answer_next_message(rt::kButtonOk);
  EXPECT_EQ(finish(send(1)), vlx::MailOutcome::kQueued);
  const auto messages = driver_.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "Envío de Correo - zorva:FrmRSO");
  EXPECT_NE(messages[0].text.find("cuerpo.txt"), std::string::npos) << messages[0].text;
  const auto queued = vlx_test::files_with_extension(dir_.path() / "BandejaSalida", ".eml");
  ASSERT_EQ(queued.size(), 1u);
  const auto decoded = vlx_test::decode_message(queued.front());
  EXPECT_EQ(decoded["subject"], "Re. Error al generar informe Asignacion 1520");
  // npos means that the body holds nothing but line breaks, or nothing at all; either one counts
  // as empty.
  EXPECT_EQ(decoded["body"].get<std::string>().find_first_not_of("\r\n"), std::string::npos)
      << decoded["body"];
}

TEST_F(MailEntry, ComposingWindowEditsThenSendsOrCancels) {
  vlx_test::LoopbackSmtp server(dir_.path() / "maildir");
  ASSERT_TRUE(server.ready());
  company_settings("ServidorSMTP=127.0.0.1\r\nPuertoSMTP=" + std::to_string(server.port()) +
                   "\r\n");
  using namespace vlx::compose_controls;

  // The call stays open until the window is closed, so the test works on the window first and
  // calls finish only after pressing a button that ends it.
  auto thread = send(0);
  auto window = driver_.wait_window(thread);
  ASSERT_TRUE(window.ok()) << window.error();
  EXPECT_EQ(driver_.control(*window, kTo)->text, "ana@cliente.com");
  EXPECT_EQ(driver_.control(*window, kSubject)->text,
            "Re. Error al generar informe Asignacion 1520");
  EXPECT_EQ(driver_.control(*window, kBody)->text, "Usuario Brevindo : Ana\r\nGracias.\r\n");
  // A bad address is refused with a message and the window stays.
  ASSERT_TRUE(driver_.type(*window, kCc, "sin-arroba").ok());
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(*window, kSend).ok());
  ASSERT_EQ(driver_.messages().size(), 1u);
  // Typing replaces the refused text instead of adding to it, as the single Cc address in the
  // delivered message confirms.
  ASSERT_TRUE(driver_.type(*window, kCc, "jefe@desk.example").ok());
  ASSERT_TRUE(driver_.type(*window, kSubject, "Asignación revisada").ok());
  ASSERT_TRUE(driver_.press(*window, kSend).ok());
  EXPECT_EQ(finish(thread), vlx::MailOutcome::kSent);
  const auto stored = server.messages(1, 10s);
  ASSERT_EQ(stored.size(), 1u);
  const auto decoded = vlx_test::decode_message(stored.front());
  EXPECT_EQ(decoded["subject"], "Asignación revisada");
  EXPECT_EQ(decoded["cc"], nlohmann::json::array({"jefe@desk.example"}));

  // F1 shows the window's help page; cancelling sends nothing.
  thread = send(0);
  window = driver_.wait_window(thread);
  ASSERT_TRUE(window.ok()) << window.error();
  // The window must stay open after the help request, because it is still needed for the cancel
  // button.
  ASSERT_TRUE(driver_.press_key(*window, rt::key::kF1, kTo).ok());
  ASSERT_EQ(driver_.help_requests().size(), 1u);
  EXPECT_EQ(driver_.help_requests()[0].page, "envio_de_correo.html");
  ASSERT_TRUE(driver_.press(*window, kCancel).ok());
  EXPECT_EQ(finish(thread), vlx::MailOutcome::kCancelled);
  // The one message is from the first half of the test; the cancelled call must not add another.
  EXPECT_EQ(server.messages(1, 0ms).size(), 1u);
}

}  // namespace
