#pragma once

#include <string>
#include <vector>

#include "platform/sql/connection.h"
#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"
#include "zorva/module/lifecycle.h"
#include "zorva/module/suite_services.h"

namespace zorva_test {

// A loaded module over a scratch database with the suite's schema, on each
// engine, and a signed-in user "ana" of group "SOP" in application "SOPORTE".
class ModuleDatabaseTest : public testdb::EngineTest {
 protected:
  void SetUp() override {
    testdb::EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    std::string message;
    ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
    zorva::Load();
    add_user("ana", "SOP");
    kd70::VLX.USUARIO = "ana";
    kd70::VLX.APLICACION = "SOPORTE";
    kd70::VLX.GRUPO = "SOP";
    kd70::VLX.CNFOPCION = "3.1 Demo   ";
    kd70::VLX.PROCESO.clear();
  }

  // Runs one statement with text parameters bound in order.
  void run(const std::string& sql, const std::vector<std::string>& values) {
    auto statement = connection().prepare(sql);
    ASSERT_TRUE(statement) << sql << ": " << connection().last_error().text;
    for (std::size_t i = 0; i < values.size(); ++i) {
      statement->bind_text(static_cast<int>(i + 1), values[i]);
    }
    ASSERT_EQ(statement->step(), sqldb::StepResult::kDone)
        << sql << ": " << statement->error().text;
  }

  void add_user(const std::string& user, const std::string& group) {
    run("INSERT INTO USR (USUARIO, NOMBRE, GRUPO, IDFUSR, IDCIA, CLAVE, OCULTAARBOL, ACTIVO) "
        "VALUES (?, ?, ?, '', '01', '', '', 1)",
        {user, user, group});
  }

  // Rights as "access add change delete view-only", each 0 or 1, e.g. "11100".
  void add_group_rights(const std::string& procedure, const std::string& flags) {
    std::string values;
    for (char flag : flags) {
      values += values.empty() ? "" : ", ";
      values += flag;
    }
    run("INSERT INTO SPR (APLICACION, PROCEDIMIENTO, GRUPO, ACCESO, A_ADI, A_MOD, A_BOR, "
        "A_VERONLY) VALUES ('SOPORTE', ?, 'SOP', " +
            values + ")",
        {procedure});
  }

  void add_restriction(const std::string& procedure, const std::string& control,
                       const std::string& not_executable, const std::string& view) {
    run("INSERT INTO SCC (APLICACION, PROCEDIMIENTO, CONTROL, GRUPO, SCCNOEJEC, SCCVER) VALUES "
        "('SOPORTE', ?, ?, 'SOP', ?, ?)",
        {procedure, control, not_executable, view});
  }
};

}  // namespace zorva_test
