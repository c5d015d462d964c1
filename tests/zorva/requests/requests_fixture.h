/*
 * Gives each test a database with the kd70 schema and helpers that insert one row at a time
 * through the global record buffers. Each add helper clears its buffer, fills it and inserts, so
 * it overwrites whatever a test had put there; set buffer values after the last add. SetUp has to
 * succeed before a helper is called, because they all work on its schema. A failed ASSERT in a
 * helper ends the helper and not the test.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "suite/drav/user_variable.h"
#include "suite/kd70/files.h"
#include "suite/kd70/records.h"
#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"

namespace requests_test {

// A scratch database with the suite's schema on each engine, and the records
// the desk's windows read, written through the data module as the suite would.
class RequestsDatabaseTest : public testdb::EngineTest {
 protected:
  void SetUp() override {
    testdb::EngineTest::SetUp();
    // An ASSERT or skip in the base SetUp only returns from that function, so the state is checked
    // here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    std::string message;
    ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
  }

  // Stores `value` as the user variable `name`, whether or not it was read before.
  void set_variable(const std::string& name, const std::string& value) {
    // The read comes first because the UPDATE can only change a row that is there, and an UPDATE
    // matching no row would also end in kDone.
    drav::LEERVSV(name, 0, "prueba", "Alfanumerica", value);
    auto update = connection().prepare("UPDATE VSV SET VALOR = ? WHERE NOMBRE = ?");
    ASSERT_TRUE(update) << connection().last_error().text;
    update->bind_text(1, value);
    update->bind_text(2, name);
    ASSERT_EQ(update->step(), sqldb::StepResult::kDone) << update->error().text;
  }

  void add_client(const std::string& code, const std::string& name, const std::string& email) {
    kd70::Access().PRO.Clear();
    kd70::PRO.IDTERCERO = code;
    kd70::PRO.RAZONSOCIAL = name;
    kd70::PRO.EMAIL = email;
    ASSERT_EQ(kd70::Access().PRO.Insert(), data::Level::kBenign) << data::last_error().message;
  }

  // A contact is stored with its client's code as well as its own; use the code given to
  // add_client.
  void add_contact(const std::string& client, const std::string& code, const std::string& name,
                   const std::string& email) {
    kd70::Access().PROT.Clear();
    kd70::PROT.IDTERCERO = client;
    kd70::PROT.IDCONTACTO = code;
    kd70::PROT.NOMBRE = name;
    kd70::PROT.EMAIL = email;
    ASSERT_EQ(kd70::Access().PROT.Insert(), data::Level::kBenign) << data::last_error().message;
  }

  // Employees and staff members are separate tables, so the same code may be added to both with
  // different names.
  void add_employee(const std::string& code, const std::string& surname, const std::string& name) {
    kd70::Access().EMP.Clear();
    kd70::EMP.IDEMPLEADO = code;
    kd70::EMP.APELLIDO = surname;
    kd70::EMP.NOMBRE = name;
    ASSERT_EQ(kd70::Access().EMP.Insert(), data::Level::kBenign) << data::last_error().message;
  }

  // The department is the same fixed value for everyone, so tests can't tell staff members apart
  // by it.
  void add_staff_member(const std::string& code, const std::string& surnames,
                        const std::string& names) {
    kd70::Access().FUN.Clear();
    kd70::FUN.IDFUNCIONARIO = code;
    kd70::FUN.IDDEPENDENCIA = "SOPORTE";
    kd70::FUN.APELLIDOS = surnames;
    kd70::FUN.NOMBRES = names;
    ASSERT_EQ(kd70::Access().FUN.Insert(), data::Level::kBenign) << data::last_error().message;
  }

  // The state and priority are the initial ones that a new request takes when this company is the
  // signed-in one.
  void add_company(const std::string& code, int state, int priority) {
    kd70::Access().CIA.Clear();
    kd70::CIA.IDCIA = code;
    kd70::CIA.NOMBRE = "Compañía " + code;
    kd70::CIA.ESTADOINICIAL = state;
    kd70::CIA.PRIORIDADINICIAL = priority;
    ASSERT_EQ(kd70::Access().CIA.Insert(), data::Level::kBenign) << data::last_error().message;
  }
};

}  // namespace requests_test
