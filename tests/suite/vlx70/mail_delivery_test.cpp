/*
 * Exercises mail delivery, the outbox and settings loading against real files and a loopback SMTP
 * server. The delivery cases adjust a request and settings that live in a temporary folder, pass
 * them through prepare_mail and deliver_mail, and then compare the returned outcome with what
 * reached the server or the disk. With no host set, mail goes straight to the outbox, so calling
 * use_server or not selects the path. Queued mail stays in that outbox until a later send or
 * send_outbox takes it, which makes the order of sends within a test significant. The settings
 * cases stand two maps in for the company file and the environment.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "mail_test_support.h"
#include "platform/runtime/file_lock.h"
#include "suite/vlx70/mail_service.h"
#include "suite/vlx70/mail_settings.h"
#include "suite/vlx70/outbox.h"
#include "suite/vlx70/outbox_drain.h"

namespace {

using namespace std::chrono_literals;

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next call can read all of it. Binary mode keeps CR LF and odd bytes as given. Writing to an
// existing path replaces its content, but a missing folder is not created.
void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The fixture sets no host, so a test that does not call use_server gets its mail queued in the
// outbox.
class MailDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.outbox = dir_.path() / "salida";
    // The bytes F3 and 80 are ó and € in Windows-1252 and are not valid UTF-8 here, so
    // expect_message can only match if the body was converted on the way.
    write_file(dir_.path() / "cuerpo.txt",
               "Usuario Brevindo : Ana\r\nSu requerimiento\xF3 \x80\r\n");
    request_.recipient = "Ana Pérez <ana@cliente.com>";
    request_.sender = "soporte@desk.example";
    request_.subject = "Re. Error al generar informe Asignacion 1520 ñ";
    request_.body_file = (dir_.path() / "cuerpo.txt").string();
  }

  // Reads request_ and settings_ at the moment of the call, so a test can change either one
  // between two sends. The check on the preparation error does not stop the helper: delivery still
  // runs after it fails.
  vlx::MailResult send() {
    const auto prepared = vlx::prepare_mail(request_, settings_);
    EXPECT_EQ(prepared.error, "");
    return vlx::deliver_mail(prepared.message, settings_);
  }

  // Leaves the security mode, user and password as they were, so a test that needs them sets them
  // separately.
  void use_server(int port) {
    settings_.host = "127.0.0.1";
    settings_.port = port;
    settings_.timeout_seconds = 10;
  }

  // Declared first and therefore destroyed last: the paths in settings_ and request_ point into
  // this folder, and a server local to a test is gone before it.
  vlx_test::TempDir dir_;
  vlx::MailSettings settings_;
  vlx::MailRequest request_;
};

void expect_message(const nlohmann::json& decoded) {
  ASSERT_TRUE(decoded.is_object());
  EXPECT_EQ(decoded["subject"], "Re. Error al generar informe Asignacion 1520 ñ");
  EXPECT_EQ(decoded["to"], nlohmann::json::array({"ana@cliente.com"}));
  EXPECT_EQ(decoded["from"], "soporte@desk.example");
  EXPECT_EQ(decoded["body"], "Usuario Brevindo : Ana\nSu requerimientoó €\n");
  EXPECT_EQ(decoded["defects"], nlohmann::json::array());
  EXPECT_NE(decoded["date"], "");
  EXPECT_TRUE(decoded["message_id"].get<std::string>().ends_with("@desk.example>"));
}

TEST_F(MailDelivery, LoopbackServerReceivesMessageWithCopies) {
  vlx_test::LoopbackSmtp server(dir_.path() / "maildir");
  ASSERT_TRUE(server.ready());
  use_server(server.port());
  settings_.copy_to = "soporte@desk.example";
  // The second address is the recipient again in capitals, so matching must ignore case. Three
  // copies go in, one from copy_to and two from here, and two remain in Cc, with the one from
  // copy_to first.
  request_.extra_copies = "jefe@desk.example; ANA@cliente.com";
  write_file(dir_.path() / "informe.pdf", std::string(3000, '\x01'));
  request_.attachment = (dir_.path() / "informe.pdf").string();

  const auto result = send();
  EXPECT_EQ(result.outcome, vlx::MailOutcome::kSent) << result.problem;
  const auto stored = server.messages(1, 10s);
  ASSERT_EQ(stored.size(), 1u);
  const auto decoded = vlx_test::decode_message(stored.front());
  expect_message(decoded);
  EXPECT_EQ(decoded["cc"], nlohmann::json::array({"soporte@desk.example", "jefe@desk.example"}));
  EXPECT_EQ(decoded["attachments"],
            nlohmann::json::parse(R"([{"name":"informe.pdf","bytes":3000}])"));
  EXPECT_TRUE(vlx_test::files_with_extension(settings_.outbox, ".eml").empty());
}

TEST_F(MailDelivery, WithoutServerTheOutboxHoldsOneCompleteFile) {
  // No host is a valid setup rather than a failure, hence an outcome of kQueued with an empty
  // problem.
  const auto result = send();
  EXPECT_EQ(result.outcome, vlx::MailOutcome::kQueued);
  EXPECT_EQ(result.problem, "");
  const auto files = vlx_test::files_with_extension(settings_.outbox, ".eml");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.front(), result.outbox_file);
  expect_message(vlx_test::decode_message(files.front()));
  // Nothing half-written stays beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settings_.outbox),
                          std::filesystem::directory_iterator{}),
            1);

  // The same request again must get a file name of its own; a repeated name would overwrite the
  // first message and leave one file instead of two.
  send();
  EXPECT_EQ(vlx_test::files_with_extension(settings_.outbox, ".eml").size(), 2u);
}

TEST_F(MailDelivery, ServerDownKeepsMessageAndNeverShowsPassword) {
  // Nothing listens on this port, so the connection fails. The outcome is then kKept, which
  // differs from kQueued in that a server was configured but could not take the message.
  use_server(vlx_test::unused_port());
  settings_.user = "soporte";
  settings_.password = vlx::Secret("s3creta-clave");
  const auto result = send();
  EXPECT_EQ(result.outcome, vlx::MailOutcome::kKept);
  EXPECT_NE(result.problem.find("127.0.0.1"), std::string::npos) << result.problem;
  EXPECT_EQ(result.problem.find("s3creta-clave"), std::string::npos);
  const auto files = vlx_test::files_with_extension(settings_.outbox, ".eml");
  ASSERT_EQ(files.size(), 1u);
  expect_message(vlx_test::decode_message(files.front()));
}

TEST_F(MailDelivery, RefusedRecipientKeepsMessage) {
  vlx_test::LoopbackSmtp server(dir_.path() / "maildir");
  ASSERT_TRUE(server.ready());
  use_server(server.port());
  // One refused address holds back the whole message, even though the other is the fixture's usual
  // recipient. The server must store nothing, since a partial delivery followed by a retry from
  // the outbox would reach the first recipient twice.
  request_.recipient = "ana@cliente.com; rechazado@cliente.com";
  const auto result = send();
  EXPECT_EQ(result.outcome, vlx::MailOutcome::kKept);
  EXPECT_NE(result.problem.find("550"), std::string::npos) << result.problem;
  EXPECT_EQ(vlx_test::files_with_extension(settings_.outbox, ".eml").size(), 1u);
  EXPECT_TRUE(server.messages(0, 0ms).empty());
}

TEST_F(MailDelivery, TlsServersAreUsedWhenTheirCertificateIsTrusted) {
  if (!std::filesystem::exists("/usr/bin/openssl")) {
    GTEST_SKIP() << "the openssl program makes the test certificate";
  }
  ASSERT_TRUE(vlx_test::make_certificate(dir_.path()));
  const std::string cert = (dir_.path() / "cert.pem").string();
  const std::string key = (dir_.path() / "key.pem").string();
  // Each row pairs the mode the client asks for with the server options that offer the same mode.
  struct Case {
    const char* name;
    vlx::SmtpSecurity security;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"starttls", vlx::SmtpSecurity::kStartTls, {"--tlscert", cert, "--tlskey", key}},
      {"implicit", vlx::SmtpSecurity::kImplicitTls, {"--smtpscert", cert, "--smtpskey", key}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter gives each round its own mail folder, maildir1 and then maildir2, so the two
    // messages expected below cannot include any from the round before.
    vlx_test::LoopbackSmtp server(dir_.path() / ("maildir" + std::to_string(++n)), c.options);
    ASSERT_TRUE(server.ready());
    use_server(server.port());
    // settings_ outlives the round, so the mode is set again and the certificate file emptied;
    // otherwise the second round would start with the certificate accepted by the first and its
    // refusal check would fail.
    settings_.security = c.security;
    // The self-signed certificate is refused until it is trusted.
    settings_.ca_file.clear();
    EXPECT_EQ(send().outcome, vlx::MailOutcome::kKept);
    settings_.ca_file = cert;
    const auto result = send();
    EXPECT_EQ(result.outcome, vlx::MailOutcome::kSent) << result.problem;
    // The message kept by the refused attempt follows the one sent.
    EXPECT_EQ(server.messages(2, 10s).size(), 2u);
    EXPECT_TRUE(vlx_test::files_with_extension(settings_.outbox, ".eml").empty());
  }
}

TEST_F(MailDelivery, ServerWithoutTlsIsNotUsedWhenTlsIsRequired) {
  vlx_test::LoopbackSmtp server(dir_.path() / "maildir");
  ASSERT_TRUE(server.ready());
  use_server(server.port());
  // The server was started without TLS options. Asking for STARTTLS is a requirement and not a
  // preference: delivery must keep the message instead of going on in plain text.
  settings_.security = vlx::SmtpSecurity::kStartTls;
  settings_.user = "soporte";
  settings_.password = vlx::Secret("s3creta-clave");
  const auto result = send();
  EXPECT_EQ(result.outcome, vlx::MailOutcome::kKept);
  EXPECT_EQ(result.problem.find("s3creta-clave"), std::string::npos);
  EXPECT_TRUE(server.messages(0, 0ms).empty());
}

TEST_F(MailDelivery, LongSubjectsAndLinesStayWithinMailLimits) {
  std::string subject = "Re. ";
  // Each pass adds 28 bytes, as ñ takes two in UTF-8. Starting from 4, eight passes give 232 minus
  // 4, that is 228, and the ninth ends the loop at 256. The final space must survive decoding too.
  while (subject.size() < 240) {
    subject += "Error al generar informe ñ ";
  }
  request_.subject = subject;
  // Three hazards in one body: a line far over the limit, text that looks like an encoded header
  // word but must stay literal, and a line holding a single dot, which marks the end of the data
  // in SMTP.
  write_file(dir_.path() / "cuerpo.txt", std::string(300, 'x') + "\n=?UTF-8?B?x?= .\n.\n");
  const auto result = send();
  ASSERT_EQ(result.outcome, vlx::MailOutcome::kQueued);
  std::ifstream in(result.outbox_file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  // The measured length leaves out the CR LF, and start then skips those two characters. Text
  // after the last CR LF would make find return npos and stop the test.
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    EXPECT_LE(end - start, 78u) << text.substr(start, end - start);
    start = end + 2;
  }
  const auto decoded = vlx_test::decode_message(result.outbox_file);
  EXPECT_EQ(decoded["subject"], subject);
  EXPECT_EQ(decoded["body"], std::string(300, 'x') + "\n=?UTF-8?B?x?= .\n.\n");
  EXPECT_EQ(decoded["defects"], nlohmann::json::array());
}

TEST_F(MailDelivery, PasswordNeverCrossesTheNetworkUnencrypted) {
  // This host is not the loopback address used by the other password cases, and no security mode
  // is chosen. The message must be kept with a reason that names TLS.
  settings_.host = "mail.desk.example";
  settings_.port = vlx_test::unused_port();
  settings_.user = "soporte";
  settings_.password = vlx::Secret("s3creta-clave");
  const auto result = send();
  EXPECT_EQ(result.outcome, vlx::MailOutcome::kKept);
  EXPECT_NE(result.problem.find("TLS"), std::string::npos) << result.problem;
  EXPECT_EQ(vlx_test::files_with_extension(settings_.outbox, ".eml").size(), 1u);
}

TEST_F(MailDelivery, OutboxFollowsOnceTheServerWorks) {
  // Sets up the first of three outbox files: a good message, one to an address the server refuses,
  // and a file without headers. The copy is cleared afterwards so that the second message has just
  // its refused recipient.
  request_.extra_copies = "jefe@desk.example";
  ASSERT_EQ(send().outcome, vlx::MailOutcome::kQueued);
  request_.extra_copies.clear();
  request_.recipient = "rechazado@cliente.com";
  ASSERT_EQ(send().outcome, vlx::MailOutcome::kQueued);
  // Without headers there is no sender or recipient to read back. Such a file must not hold up the
  // good message beside it.
  write_file(settings_.outbox / "roto.eml", "sin cabeceras\r\n");

  use_server(vlx_test::unused_port());
  // An unreachable server must not cost any file its place: the two queued messages and the
  // headerless one all count as waiting.
  auto drain = vlx::send_outbox(settings_);
  EXPECT_EQ(drain.sent, 0);
  EXPECT_EQ(drain.waiting, 3);
  EXPECT_NE(drain.problem, "");

  vlx_test::LoopbackSmtp server(dir_.path() / "maildir");
  ASSERT_TRUE(server.ready());
  use_server(server.port());
  request_.recipient = "luis@cliente.com";
  // A successful send also empties the outbox. The server ends up with two messages, the new one
  // to luis and the queued one to ana, while the refused and the headerless files move to the
  // Rechazados folder, so no .eml stays in the outbox itself.
  ASSERT_EQ(send().outcome, vlx::MailOutcome::kSent);
  const auto stored = server.messages(2, 10s);
  ASSERT_EQ(stored.size(), 2u);
  // A set makes the order of arrival irrelevant. Just the To field is collected, so the copy
  // address of the queued message is not expected here.
  std::set<std::string> recipients;
  for (const auto& file : stored) {
    const auto decoded = vlx_test::decode_message(file);
    for (const auto& to : decoded["to"]) {
      recipients.insert(to.get<std::string>());
    }
  }
  EXPECT_EQ(recipients, (std::set<std::string>{"ana@cliente.com", "luis@cliente.com"}));
  EXPECT_TRUE(vlx_test::files_with_extension(settings_.outbox, ".eml").empty());
  EXPECT_EQ(vlx_test::files_with_extension(settings_.outbox / "Rechazados", ".eml").size(), 2u);
}

// A send that crashed while writing leaves a hidden ".part" beside the
// messages, a copy of a client's mail. The next send or drain takes it away
// (never while a writer is at work) and it is never sent.
TEST_F(MailDelivery, WhatACrashedSendLeftGoesAndIsNeverSent) {
  // The folder has to exist before the loop, because write_file does not create it.
  std::filesystem::create_directories(settings_.outbox);
  const auto part = settings_.outbox / ".20261226-070000-0badf00d.part";
  // The test takes its lock on the outbox folder, not on this file, yet both ways of running must
  // remove this file as well.
  const auto earlier_lock = settings_.outbox / ".envio.lock";
  struct Case {
    const char* next;
    std::function<void()> run;
  };
  vlx_test::LoopbackSmtp server(dir_.path() / "maildir");
  ASSERT_TRUE(server.ready());
  // The order matters. The first case queues a message while no host is set; the second switches
  // to the server, drains that message, and clears the host again. This is where the single
  // message checked at the end comes from.
  const Case cases[] = {
      {"send to the outbox", [&] { ASSERT_EQ(send().outcome, vlx::MailOutcome::kQueued); }},
      {"drain", [&] {
         use_server(server.port());
         vlx::send_outbox(settings_);
         settings_.host.clear();
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    // Both files are written anew in each round, since the round before is expected to have
    // removed them.
    write_file(part, "From: soporte@desk.example\r\nTo: ana@cliente.com\r\n\r\nmedio");
    write_file(earlier_lock, "");
    {
      // A writer at work: its part, and any other, stays for now.
      const auto writing =
          rt::FileLock::acquire(settings_.outbox, nullptr, rt::FileLock::Mode::kShared);
      // While this shared lock is held, the cleanup must leave the part alone. The inner block
      // ends the lock's life before c.run(), which is expected to remove it.
      ASSERT_TRUE(writing.has_value());
      vlx::remove_abandoned_parts(settings_.outbox);
      EXPECT_TRUE(std::filesystem::exists(part));
    }
    c.run();
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_FALSE(std::filesystem::exists(earlier_lock));
  }
  // Only the message sent to the outbox went out, never the part.
  const auto stored = server.messages(1, 10s);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(vlx_test::decode_message(stored.front())["body"],
            "Usuario Brevindo : Ana\nSu requerimientoó €\n");
}

TEST_F(MailDelivery, TheOutboxIsItsOwnersOnlyWhateverTheUmask) {
  // The umask belongs to the whole process, so it is restored right after the send, before a
  // failed assertion can leave the test. Under 022 the common creation modes 0777 and 0666 would
  // give 0755 and 0644; the checks want 0700 for the folder and 0600 for the message.
  const mode_t before = ::umask(022);
  const auto result = send();
  ::umask(before);
  ASSERT_EQ(result.outcome, vlx::MailOutcome::kQueued) << result.problem;
  struct stat st {};
  ASSERT_EQ(::stat(settings_.outbox.c_str(), &st), 0);
  // The mask removes the file type bits from st_mode but keeps setuid, setgid and sticky, so none
  // of those may be set either.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(result.outbox_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Renders a message and reads the envelope back from its text. Four mailboxes yield three
// recipients because ana appears in both To and Cc, and the comma in the name "Jefe, S.A." must
// not split that mailbox. The body opens with a line shaped like a To header, which must be
// ignored: headers end at the first blank line.
TEST(MailEnvelope, ReadBackFromTheMessagesOwnHeaders) {
  vlx::MailMessage message;
  message.from = {"Soporte Ñandú", "soporte@desk.example"};
  message.to = {{"Ana Pérez", "ana@cliente.com"}, {"", "luis@cliente.com"}};
  message.cc = {{"Jefe, S.A.", "jefe@desk.example"}, {"", "ana@cliente.com"}};
  message.subject = "Asunto";
  message.body = "To: falso@x.com\r\n";
  const auto envelope = vlx::read_envelope(vlx::render_message(message, vlx::new_stamp(message)));
  EXPECT_EQ(envelope.from, "soporte@desk.example");
  EXPECT_EQ(envelope.recipients,
            (std::vector<std::string>{"ana@cliente.com", "luis@cliente.com", "jefe@desk.example"}));
}

TEST_F(MailDelivery, UnwritableOutboxReportsTheLoss) {
  // A regular file sits where a parent folder is needed, so the outbox cannot be created, whatever
  // rights the user running the test has. With no server set either, the message has nowhere to go
  // and the outcome is kLost.
  write_file(dir_.path() / "archivo", "x");
  settings_.outbox = dir_.path() / "archivo" / "salida";
  const auto result = send();
  EXPECT_EQ(result.outcome, vlx::MailOutcome::kLost);
  EXPECT_NE(result.problem.find("bandeja de salida"), std::string::npos);
}

TEST_F(MailDelivery, BadRequestsAreRefusedBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work on
    // the request they are given.
    void (*change)(vlx::MailRequest&);
  };
  // A line break inside a header value would start a new header, here a Bcc, so it is refused
  // rather than cleaned up. A missing attachment is an error as well, unlike a missing body file,
  // which gives just a notice.
  const Case cases[] = {
      {"subject with line break", [](vlx::MailRequest& r) { r.subject = "Hola\r\nBcc: x@y.com"; }},
      {"recipient with line break",
       [](vlx::MailRequest& r) { r.recipient = "a@b.com\r\nBcc: x@y.com"; }},
      {"no recipient", [](vlx::MailRequest& r) { r.recipient = "  "; }},
      {"two senders", [](vlx::MailRequest& r) { r.sender = "a@b.com; c@d.com"; }},
      {"missing attachment", [](vlx::MailRequest& r) { r.attachment = "/no/existe.pdf"; }},
      {"bad copy", [](vlx::MailRequest& r) { r.extra_copies = "sin-arroba"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row changes a fresh copy, so the error it gets cannot come from the row before.
    vlx::MailRequest request = request_;
    c.change(request);
    EXPECT_NE(vlx::prepare_mail(request, settings_).error, "");
  }
}

TEST_F(MailDelivery, MissingBodyFileGivesAnEmptyBodyAndANotice) {
  request_.body_file = (dir_.path() / "no-existe.txt").string();
  const auto prepared = vlx::prepare_mail(request_, settings_);
  EXPECT_EQ(prepared.error, "");
  EXPECT_NE(prepared.notice.find("no-existe.txt"), std::string::npos) << prepared.notice;
  EXPECT_EQ(prepared.message.body, "");
  // With the file present again the notice must be empty, which shows that it belongs to one
  // preparation and does not carry over.
  request_.body_file = (dir_.path() / "cuerpo.txt").string();
  EXPECT_EQ(vlx::prepare_mail(request_, settings_).notice, "");
}

// The leading ".\" and the trailing spaces go and backslashes become slashes; a path already in
// that form comes back unchanged.
TEST(MailDeskPath, BackslashesAreFolders) {
  EXPECT_EQ(vlx::desk_path(".\\DOCTOS\\Zorva_Asignacion.txt  "), "DOCTOS/Zorva_Asignacion.txt");
  EXPECT_EQ(vlx::desk_path("/tmp/a.txt"), "/tmp/a.txt");
}

// Supplies settings without touching the real environment. Keys in ini_ join section and key with
// a slash, as in "01/PuertoSMTP".
class MailSettingsTest : public ::testing::Test {
 protected:
  // The company code is passed with trailing spaces while the map uses "01/", so the loader must
  // trim it. Both lookups read the maps at each call, so a test can replace them and load again.
  // An absent entry gives nullopt, which is distinct from an empty value.
  vlx::LoadedMailSettings load() {
    return vlx::load_mail_settings(
        "01  ",
        [this](std::string_view section, std::string_view key) -> std::optional<std::string> {
          auto it = ini_.find(std::string(section) + "/" + std::string(key));
          return it == ini_.end() ? std::nullopt : std::optional<std::string>(it->second);
        },
        [this](std::string_view name) -> std::optional<std::string> {
          auto it = env_.find(std::string(name));
          return it == env_.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
  }

  vlx_test::TempDir dir_;
  std::map<std::string, std::string> ini_;
  std::map<std::string, std::string> env_;
};

TEST_F(MailSettingsTest, CompanySectionWithEnvironmentOverrides) {
  auto loaded = load();
  EXPECT_EQ(loaded.error, "");
  EXPECT_EQ(loaded.settings.host, "");
  EXPECT_EQ(loaded.settings.outbox, "BandejaSalida");

  // The other company's section must have no influence. No port is given, so 465 follows from the
  // implicit TLS mode, and the trailing space of the copy address is dropped.
  ini_ = {{"01/ServidorSMTP", "mail.desk.example"},
          {"01/SeguridadSMTP", "SSL"},
          {"01/UsuarioSMTP", "soporte"},
          {"01/CopiaEmail", "copia@desk.example "},
          {"02/ServidorSMTP", "otra.example"}};
  loaded = load();
  EXPECT_EQ(loaded.error, "");
  EXPECT_EQ(loaded.settings.host, "mail.desk.example");
  EXPECT_EQ(loaded.settings.security, vlx::SmtpSecurity::kImplicitTls);
  EXPECT_EQ(loaded.settings.port, 465);
  EXPECT_EQ(loaded.settings.copy_to, "copia@desk.example");

  // ini_ is still filled, so these values must win over the host and mode from the company
  // section, and the explicit port over the derived 465.
  env_ = {{"ZORVA_SMTP_HOST", "127.0.0.1"},
          {"ZORVA_SMTP_PORT", "2525"},
          {"ZORVA_SMTP_SECURITY", "starttls"},
          {"ZORVA_SMTP_PASSWORD", "clave"}};
  loaded = load();
  EXPECT_EQ(loaded.settings.host, "127.0.0.1");
  EXPECT_EQ(loaded.settings.port, 2525);
  EXPECT_EQ(loaded.settings.security, vlx::SmtpSecurity::kStartTls);
  EXPECT_EQ(loaded.settings.password.reveal(), "clave");
}

TEST_F(MailSettingsTest, BadValuesAreReported) {
  // Zero and 70000 fall outside 1 to 65535, "25x" has text after its digits, and "-1" is negative.
  for (const char* port : {"0", "70000", "25x", "-1"}) {
    SCOPED_TRACE(port);
    ini_ = {{"01/PuertoSMTP", port}};
    EXPECT_NE(load().error.find("Puerto"), std::string::npos);
  }
  ini_ = {{"01/SeguridadSMTP", "quizas"}};
  EXPECT_NE(load().error.find("Seguridad"), std::string::npos);
}

TEST_F(MailSettingsTest, PasswordFromANamedVariableAndDefaultSender) {
  // The company file holds the name of an environment variable, not the password. If that variable
  // is not set, the error must name it so that the setup can be corrected.
  ini_ = {{"01/VariableClaveSMTP", "CLAVE_SOPORTE_01"},
          {"01/RemitenteSMTP", "soporte@desk.example"}};
  auto loaded = load();
  EXPECT_NE(loaded.error.find("CLAVE_SOPORTE_01"), std::string::npos);
  env_ = {{"CLAVE_SOPORTE_01", "secreta"}};
  loaded = load();
  EXPECT_EQ(loaded.error, "");
  EXPECT_EQ(loaded.settings.password.reveal(), "secreta");
  EXPECT_EQ(loaded.settings.default_sender, "soporte@desk.example");
}

TEST_F(MailSettingsTest, PasswordFileMustBeOwnerOnly) {
  const auto file = dir_.path() / "clave";
  write_file(file, "secreta\n");
  ini_ = {{"01/ArchivoClaveSMTP", file.string()}};

  ::chmod(file.c_str(), 0644);
  // Mode 0644 lets others read the file, so it is refused: the password stays empty and the error
  // must not quote the content. With 0600 the same file loads, without its final line break.
  auto loaded = load();
  EXPECT_NE(loaded.error, "");
  EXPECT_TRUE(loaded.settings.password.empty());
  EXPECT_EQ(loaded.error.find("secreta"), std::string::npos);

  ::chmod(file.c_str(), 0600);
  loaded = load();
  EXPECT_EQ(loaded.error, "");
  EXPECT_EQ(loaded.settings.password.reveal(), "secreta");

  ini_ = {{"01/ArchivoClaveSMTP", (dir_.path() / "no-existe").string()}};
  EXPECT_NE(load().error, "");
}

}  // namespace
