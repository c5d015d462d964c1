/*
 * Checks the access rules against rows written straight into the database on each engine. SetUp
 * stores users, group rights and user rights; the tests then call O_VERIFI, which answers 1 or 0
 * and leaves the detailed rights in the shared kd70::VLX flags, and LEERSPR and LEERSCC, which
 * read the restrictions on a procedure and on one of its controls. The last test drops a table to
 * see that a failed read denies access and is reported once.
 */
#include <gtest/gtest.h>

#include "platform/data/errors.h"
#include "suite/kd70/files.h"
#include "suite/kd70/globals.h"
#include "suite/vlx70/security.h"
#include "suite_database_fixture.h"

namespace {

class Security : public vlx_test::SuiteDatabaseTest {
 protected:
  void SetUp() override {
    SuiteDatabaseTest::SetUp();
    // A skip or failure in the base SetUp returns only from that call, so it is tested again here
    // before the database is touched.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    add_user("ana", "SOP");
    add_user("luis", "SOP");
    add_user("baja", "SOP", false);
    add_user("singrupo", "");
    // The digits are access, add, change, delete and view-only. "11010" therefore grants access
    // with add and delete, which the checks below expect as rights "1010".
    add_group_rights("SOPORTE", "zorva:BrwRSO", "SOP", "11010");
    add_group_rights("SOPORTE", "Besk:WinClaLI", "SOP", "10001");
    // Access is 0 here, so the four rights after it count for nothing: the check expects a denial
    // with "0000".
    add_group_rights("SOPORTE", "Fando:SlcAPL", "SOP", "01111");
    // Ana's own rights win over her group's, both ways.
    add_user_rights("SOPORTE", "zorva:BrwRSO", "ana", "11111");
    add_user_rights("SOPORTE", "Besk:WinClaLI", "ana", "01111");
  }
};

struct Check {
  const char* user;
  const char* application;
  const char* procedure;
  int allowed;
  const char* rights;  // A_ADI A_MOD A_BOR A_VERONLY after the check
};

TEST_P(Security, AccessChecksAllowOnlyWhatIsGranted) {
  // Application and procedure match whatever their case, and trailing spaces in the procedure are
  // ignored, but the user name must match exactly: "luis" passes and "LUIS" does not. Unknown,
  // inactive, groupless and empty names are denied. The quoted text in the last row is taken as a
  // plain name that matches no procedure.
  const Check checks[] = {
      {"luis", "SOPORTE", "zorva:BrwRSO", 1, "1010"},
      {"luis", "SOPORTE", "ZORVA:BRWRSO", 1, "1010"},
      {"luis", "soporte", "zorva:brwrso  ", 1, "1010"},
      {"luis", "SOPORTE", "Besk:WinClaLI", 1, "0001"},
      {"ana", "SOPORTE", "zorva:BrwRSO", 1, "1111"},
      {"ana", "SOPORTE", "Besk:WinClaLI", 0, "0000"},
      {"luis", "SOPORTE", "Fando:SlcAPL", 0, "0000"},
      {"luis", "SOPORTE", "zorva:FrmRSO", 0, "0000"},
      {"luis", "OTRA", "zorva:BrwRSO", 0, "0000"},
      {"nadie", "SOPORTE", "zorva:BrwRSO", 0, "0000"},
      {"LUIS", "SOPORTE", "zorva:BrwRSO", 0, "0000"},
      {"baja", "SOPORTE", "zorva:BrwRSO", 0, "0000"},
      {"singrupo", "SOPORTE", "zorva:BrwRSO", 0, "0000"},
      {"", "SOPORTE", "zorva:BrwRSO", 0, "0000"},
      {"luis", "", "zorva:BrwRSO", 0, "0000"},
      {"luis", "SOPORTE", "", 0, "0000"},
      {"luis", "SOPORTE", "zorva:BrwRSO' OR '1'='1", 0, "0000"},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(std::string(c.user) + " " + c.application + " " + c.procedure);
    // Flags left over from an earlier check must not survive a denial.
    kd70::VLX.A_ADI = 1;
    kd70::VLX.A_VERONLY = 1;
    EXPECT_EQ(vlx::O_VERIFI(c.user, c.application, c.procedure), c.allowed);
    // Adding a flag of 0 or 1 to '0' gives its digit, so the four flags compare as one string.
    const std::string rights = {static_cast<char>('0' + kd70::VLX.A_ADI.load()),
                                static_cast<char>('0' + kd70::VLX.A_MOD.load()),
                                static_cast<char>('0' + kd70::VLX.A_BOR.load()),
                                static_cast<char>('0' + kd70::VLX.A_VERONLY.load())};
    EXPECT_EQ(rights, c.rights);
  }
}

TEST_P(Security, ControlRestrictionsAreRead) {
  // "0" means no restriction is known. Either a control row for the procedure or a PRC row with
  // RESTRINGIDO set turns the answer to "1".
  EXPECT_EQ(vlx::LEERSPR("SOPORTE", "zorva:BrwRSO"), "0");
  add_restriction("SOPORTE", "zorva:BrwRSO", "?Button9", "SOP", "1", "d");
  add_restriction("SOPORTE", "zorva:BrwRSO", "?Insert:3", "SOP", "2", "X");
  EXPECT_EQ(vlx::LEERSPR("SOPORTE", "ZORVA:BRWRSO"), "1");
  run("INSERT INTO PRC (APLICACION, PROCEDIMIENTO, DESCRIPCION, RESTRINGIDO) VALUES (?, ?, ?, ?)",
      {"SOPORTE", "zorva:FrmRSO", "Formulario", "1"});
  EXPECT_EQ(vlx::LEERSPR("SOPORTE", "zorva:FrmRSO"), "1");
  EXPECT_EQ(vlx::LEERSPR("OTRA", "zorva:BrwRSO"), "0");

  EXPECT_EQ(vlx::LEERSCC("SOPORTE", "zorva:BrwRSO", "?Button9", "SOP"),
            (vlx::ControlRestriction{"1", "d"}));
  EXPECT_EQ(vlx::LEERSCC("soporte", "zorva:brwrso", "?BUTTON9", "SOP"),
            (vlx::ControlRestriction{"1", "d"}));
  EXPECT_EQ(vlx::LEERSCC("SOPORTE", "zorva:BrwRSO", "?Insert:3", "SOP"),
            (vlx::ControlRestriction{"2", "X"}));
  // Another group, or a control without a row, gives the default value rather than an error.
  EXPECT_EQ(vlx::LEERSCC("SOPORTE", "zorva:BrwRSO", "?Button9", "ADM"),
            (vlx::ControlRestriction{}));
  EXPECT_EQ(vlx::LEERSCC("SOPORTE", "zorva:BrwRSO", "?Close", "SOP"), (vlx::ControlRestriction{}));
}

// Keeps each reported error so that the test can count them and look at the file and SQL.
class RecordingReporter : public data::ErrorReporter {
 public:
  data::Level ReportFileError(const data::FileError& error) override {
    errors.push_back(error);
    return data::Level::kFatal;
  }
  std::vector<data::FileError> errors;
};

TEST_P(Security, UnreadableTablesDenyAndAreReported) {
  RecordingReporter reporter;
  kd70::Access().SPR.SetErrors(&reporter);
  exec("DROP TABLE SPR");
  // A tree build checks many procedures: the failure is told once.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(vlx::O_VERIFI("luis", "SOPORTE", "zorva:BrwRSO"), 0);
  }
  // The reporter is local to this test, so it is detached before the assertions, which could
  // return early and leave a dangling pointer.
  kd70::Access().SPR.SetErrors(nullptr);
  ASSERT_EQ(reporter.errors.size(), 1u);
  EXPECT_EQ(reporter.errors.front().file, "SPR");
  EXPECT_NE(reporter.errors.front().sql.find("FROM SPR"), std::string::npos);
}

ZORVA_ON_BOTH_ENGINES(Security);

}  // namespace
