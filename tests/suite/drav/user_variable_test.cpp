/*
 * Checks that drav::LEERVSV reads a named variable from table VSV and, when the name has no row
 * yet, stores the caller's description, kind and default as a new one. The fixture prepares the
 * schema; the tests then call LEERVSV and look at the row through SQL, at the shared record
 * kd70::VSV, or at what an error reporter received. They run on both database engines.
 */
#include <gtest/gtest.h>

#include "platform/data/errors.h"
#include "platform/sql/connection.h"
#include "suite/drav/user_variable.h"
#include "suite/kd70/files.h"
#include "suite/kd70/records.h"
#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"

namespace {

class UserVariables : public testdb::EngineTest {
 protected:
  void SetUp() override {
    testdb::EngineTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // looked for here before connection() is used.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    std::string message;
    ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
  }

  // The stored row as "description|kind|value", or "" when there is none.
  std::string stored(const std::string& name) {
    auto select = connection().prepare("SELECT DESCRIPCION, TIPO, VALOR FROM VSV WHERE NOMBRE = ?");
    select->bind_text(1, name);
    if (select->step() != sqldb::StepResult::kRow) {
      return "";
    }
    return std::string(select->column_text(0)) + "|" + std::string(select->column_text(1)) + "|" +
           std::string(select->column_text(2));
  }
};

TEST_P(UserVariables, FirstReadCreatesThenStoredValueWins) {
  EXPECT_EQ(
      drav::LEERVSV("VSO:pathDocto", 0, "Path de Documentos de Soporte", "Alfanumerica", ".\\"),
      ".\\");
  EXPECT_EQ(stored("VSO:pathDocto"), "Path de Documentos de Soporte|Alfanumerica|.\\");

  auto update = connection().prepare("UPDATE VSV SET VALOR = ? WHERE NOMBRE = ?");
  update->bind_text(1, "/srv/soporte/doctos");
  update->bind_text(2, "VSO:pathDocto");
  ASSERT_EQ(update->step(), sqldb::StepResult::kDone);

  // The row exists now, so the new description and the default "x" must neither be returned nor
  // overwrite what is stored.
  EXPECT_EQ(drav::LEERVSV("VSO:pathDocto", 0, "otra descripción", "Alfanumerica", "x"),
            "/srv/soporte/doctos");
  EXPECT_EQ(stored("VSO:pathDocto"),
            "Path de Documentos de Soporte|Alfanumerica|/srv/soporte/doctos");
  // Names are kept as written: another spelling is another variable.
  EXPECT_EQ(drav::LEERVSV("VSO:PATHDOCTO", 0, "d", "Alfanumerica", "S"), "S");
}

TEST_P(UserVariables, CallersRecordAndOddInputSurvive) {
  // kd70::VSV is a record shared with the callers. What a caller has put there and not saved must
  // survive a call that adds another variable.
  kd70::VSV.NOMBRE = "Zorva:Editando";
  kd70::VSV.VALOR = "sin guardar";
  EXPECT_EQ(drav::LEERVSV("Zorva:BrwRSOFilt0", 0, "Filtrar Documentos ya Solunionados",
                          "Alfanumerica", "S"),
            "S");
  EXPECT_EQ(kd70::VSV.NOMBRE, "Zorva:Editando");
  EXPECT_EQ(kd70::VSV.VALOR, "sin guardar");

  // A blank name still yields the default, but leaves no row with an empty name behind.
  EXPECT_EQ(drav::LEERVSV("   ", 0, "d", "Alfanumerica", "N"), "N");
  EXPECT_EQ(stored(""), "");
  EXPECT_EQ(drav::LEERVSV("Zorva:Comillas", 0, "d'o", "Alfanumerica", "O'Brien; --"),
            "O'Brien; --");
  EXPECT_EQ(drav::LEERVSV("Zorva:Comillas", 0, "d", "Alfanumerica", "otro"), "O'Brien; --");
}

class CountingReporter : public data::ErrorReporter {
 public:
  data::Level ReportFileError(const data::FileError& error) override {
    files.push_back(error.file);
    return data::Level::kFatal;
  }
  std::vector<std::string> files;
};

TEST_P(UserVariables, UnreadableTableGivesTheDefaultAndIsReported) {
  CountingReporter reporter;
  kd70::Access().VSV.SetErrors(&reporter);
  exec("DROP TABLE VSV");
  EXPECT_EQ(drav::LEERVSV("VSO:TPEMPLEADOS", 0, "Tipos de Empleados de Soporte", "Alfanumerica",
                          "Empleado"),
            "Empleado");
  // The reporter lives in this test's frame, so it is detached before the frame goes; the table
  // would otherwise keep a dangling pointer.
  kd70::Access().VSV.SetErrors(nullptr);
  // Exactly one entry: a single failed call is reported once, not once for each attempt on the
  // table.
  EXPECT_EQ(reporter.files, std::vector<std::string>{"VSV"});
}

ZORVA_ON_BOTH_ENGINES(UserVariables);

}  // namespace
