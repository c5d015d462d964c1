/*
 * Gives suite tests a scratch database that already has the suite's schema, and helpers that fill
 * its security tables. The helpers all go through run(), which binds text values and expects the
 * statement to finish without returning a row. A derived SetUp calls this one first and stops if
 * it skipped or failed, since the helpers need the connection and the tables.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/sql/connection.h"
#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"

namespace vlx_test {

// A scratch database with the suite's schema, on each engine.
class SuiteDatabaseTest : public testdb::EngineTest {
 protected:
  void SetUp() override {
    testdb::EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    std::string message;
    ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
  }

  // Runs one statement with text parameters bound in order.
  void run(const std::string& sql, const std::vector<std::string>& values) {
    auto statement = connection().prepare(sql);
    ASSERT_TRUE(statement) << sql << ": " << connection().last_error().text;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Parameters are numbered from 1 while the vector starts at 0.
      statement->bind_text(static_cast<int>(i + 1), values[i]);
    }
    ASSERT_EQ(statement->step(), sqldb::StepResult::kDone)
        << sql << ": " << statement->error().text;
  }

  // An empty group makes a user without one. The active flag is written into the SQL as a literal
  // because run() binds text only.
  void add_user(const std::string& user, const std::string& group, bool active = true) {
    run("INSERT INTO USR (USUARIO, NOMBRE, GRUPO, IDFUSR, IDCIA, CLAVE, OCULTAARBOL, ACTIVO) "
        "VALUES (?, ?, ?, '', '01', '', '', " +
            std::string(active ? "1" : "0") + ")",
        {user, user, group});
  }

  // Rights as "access add change delete view-only", each 0 or 1, e.g. "11100".
  void add_group_rights(const std::string& application, const std::string& procedure,
                        const std::string& group, const std::string& flags) {
    // The flags fill five columns, so the string needs exactly five digits; "11010" becomes "1, 1,
    // 0, 1, 0" after the three bound values.
    run("INSERT INTO SPR (APLICACION, PROCEDIMIENTO, GRUPO, ACCESO, A_ADI, A_MOD, A_BOR, "
        "A_VERONLY) VALUES (?, ?, ?, " +
            spread(flags) + ")",
        {application, procedure, group});
  }

  // The same flags as for a group, but stored in SPU under a user's name.
  void add_user_rights(const std::string& application, const std::string& procedure,
                       const std::string& user, const std::string& flags) {
    run("INSERT INTO SPU (APLICACION, PROCEDIMIENTO, USUARIO, ACCESO, A_ADI, A_MOD, A_BOR, "
        "A_VERONLY) VALUES (?, ?, ?, " +
            spread(flags) + ")",
        {application, procedure, user});
  }

  void add_restriction(const std::string& application, const std::string& procedure,
                       const std::string& control, const std::string& group,
                       const std::string& not_executable, const std::string& view) {
    run("INSERT INTO SCC (APLICACION, PROCEDIMIENTO, CONTROL, GRUPO, SCCNOEJEC, SCCVER) VALUES "
        "(?, ?, ?, ?, ?, ?)",
        {application, procedure, control, group, not_executable, view});
  }

 private:
  // Puts a comma before each character but the first; an empty string stays empty.
  static std::string spread(const std::string& flags) {
    std::string out;
    for (char c : flags) {
      if (!out.empty()) {
        out += ", ";
      }
      out += c;
    }
    return out;
  }
};

}  // namespace vlx_test
