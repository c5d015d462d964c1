/*
 * Checks where a company's mail settings come from: its row in the CEM table, with VlxEmpr.INI
 * supplying the copy address and standing in when there is no row. One test reads the settings
 * directly, and the other sends a message to a local SMTP server and inspects what arrived. SetUp
 * makes a scratch folder the current directory, because the settings file and the message body are
 * named by relative paths.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "mail_test_support.h"
#include "platform/runtime/current_dir.h"
#include "platform/runtime/headless_driver.h"
#include "suite/vlx70/company_mail_settings.h"
#include "suite/vlx70/mail.h"
#include "suite_database_fixture.h"

namespace {

using namespace std::chrono_literals;

// A company's mail settings kept in the database, with the settings file beside.
class CompanyMail : public vlx_test::SuiteDatabaseTest {
 protected:
  void SetUp() override {
    SuiteDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    // Saved only after the checks above, so an empty value tells TearDown that the directory was
    // never changed.
    previous_dir_ = rt::current_directory();
    ASSERT_TRUE(rt::set_current_directory(dir_.path().string()));
    // Company 01 also gets a table row in the tests, 02 exists only in this file, and 03 only in
    // the table. Each stream is a temporary that closes at the end of its statement, so the files
    // are complete before a test reads them.
    std::ofstream("VlxEmpr.INI")
        << "[01]\r\nServidorSMTP=ini.example\r\nCopiaEmail=copia@desk.example\r\n"
        << "[02]\r\nServidorSMTP=solo-ini.example\r\n";
    std::ofstream("cuerpo.txt") << "Hola\r\n";
  }
  // Leaves the scratch folder before dir_ is destroyed, so the process does not stay in a folder
  // that is going away.
  void TearDown() override {
    if (!previous_dir_.empty()) {
      rt::set_current_directory(previous_dir_);
    }
    SuiteDatabaseTest::TearDown();
  }

  // The port and TLS code are integers and go straight into the SQL text; the strings are bound,
  // in the order company, server, sender, outbox.
  void add_company(const std::string& company, const std::string& server, int port, int tls,
                   const std::string& sender) {
    run("INSERT INTO CEM (IDCIA, SERVIDOR, PUERTO, TLS, USUARIO, REMITENTE, CLAVEVAR, "
        "CLAVEARCHIVO, BANDEJA) VALUES (?, ?, " +
            std::to_string(port) + ", " + std::to_string(tls) + ", '', ?, '', '', ?)",
        {company, server, sender, (dir_.path() / "salida").string()});
  }

  vlx_test::TempDir dir_;
  std::string previous_dir_;
};

TEST_P(CompanyMail, TableRowGivesTheTransportAndTheFileTheCopy) {
  add_company("01", "smtp.desk.example", 2525, 1, "soporte@desk.example");
  // A row with TLS code 7, which the settings loader has to refuse.
  add_company("03", "", 0, 7, "");
  const rt::IniFile file("VlxEmpr.INI");

  auto loaded = vlx::load_mail_settings("01", vlx::company_mail_settings("01", file),
                                        [](std::string_view) { return std::nullopt; });
  EXPECT_EQ(loaded.error, "");
  // Both sources name a server for company 01, and the table's wins over ini.example. The copy
  // address checked below exists only in the file, so it must still be read from there.
  EXPECT_EQ(loaded.settings.host, "smtp.desk.example");
  EXPECT_EQ(loaded.settings.port, 2525);
  EXPECT_EQ(loaded.settings.security, vlx::SmtpSecurity::kStartTls);
  EXPECT_EQ(loaded.settings.default_sender, "soporte@desk.example");
  EXPECT_EQ(loaded.settings.outbox, dir_.path() / "salida");
  EXPECT_EQ(loaded.settings.copy_to, "copia@desk.example");

  loaded = vlx::load_mail_settings("02", vlx::company_mail_settings("02", file),
                                   [](std::string_view) { return std::nullopt; });
  // With no table row for 02, the file's server is used.
  EXPECT_EQ(loaded.settings.host, "solo-ini.example");

  loaded = vlx::load_mail_settings("03", vlx::company_mail_settings("03", file),
                                   [](std::string_view) { return std::nullopt; });
  // The message has to quote the code it refused, so that the bad row can be found.
  EXPECT_NE(loaded.error.find("código 7"), std::string::npos) << loaded.error;
}

TEST_P(CompanyMail, BlankSenderIsTheCompanysOwn) {
  vlx_test::LoopbackSmtp server(dir_.path() / "maildir");
  ASSERT_TRUE(server.ready());
  // Added once the server is ready, because the row needs the port it listens on.
  add_company("01", "127.0.0.1", server.port(), 0, "Soporte <soporte@desk.example>");
  rt::HeadlessDriver driver;
  // Starts at -1 and is written by the driver's thread; it is read only after that thread has
  // ended.
  std::atomic<int> outcome{-1};
  const auto thread = driver.start([&outcome] {
    outcome = static_cast<int>(
        vlx::O_ENVIARMAIL(1, "01", "ana@cliente.com", "", "Asunto", "cuerpo.txt", "zorva:BrwRSO"));
  });
  const auto ended = driver.wait_thread_end(thread);
  ASSERT_TRUE(ended.ok()) << ended.error();
  EXPECT_EQ(outcome.load(), static_cast<int>(vlx::MailOutcome::kSent));
  const auto stored = server.messages(1, 10s);
  // Fatal, because front() on an empty vector would be undefined.
  ASSERT_EQ(stored.size(), 1u);
  const auto decoded = vlx_test::decode_message(stored.front());
  // The sender comes from the company's table row, while the copy address below comes from the
  // settings file.
  EXPECT_EQ(decoded["from"], "Soporte <soporte@desk.example>");
  EXPECT_EQ(decoded["cc"], nlohmann::json::array({"copia@desk.example"}));
}

ZORVA_ON_BOTH_ENGINES(CompanyMail);

}  // namespace
