/*
 * Gives the request form's tests a scratch database, fixed surroundings and a form on its own
 * thread. SetUp fills the tables through the suite's global records; Open then starts the exported
 * procedure and waits for its window. State, Text and Rows ask the driver what the form shows,
 * while Column reads what reached the tables. The clock, the current folder and the zorva and kd70
 * globals outlive a test, so TearDown resets them. A form's thread has to end before that happens,
 * which is why FrmRsoTest closes its windows first.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/current_dir.h"
#include "platform/runtime/headless_driver.h"
#include "platform/runtime/threads.h"
#include "tests/suite/vlx70/mail_test_support.h"
#include "tests/zorva/module/module_database.h"
#include "zorva/module/exports.h"
#include "zorva/module/global_requests.h"
#include "zorva/module/module_objects.h"
#include "zorva/windows/frm_rso_window.h"

namespace frm_rso_test {

namespace ui = zorva::frm_rso;

// The result is dereferenced unchecked, so pass only dates that exist.
inline rt::Date ymd(int year, unsigned month, unsigned day) {
  return *rt::Date::from_ymd(year, month, day);
}

// A scratch database for the request form holding one client with its
// contact, a support type with the suffix "doc", two employees, the signed-in
// user's company and request 500. The clock stands at 5 March 2024, 09:30:05;
// the documents' folder is D:\Doctos\ and the current folder a scratch one.
class FrmRsoDatabaseTest : public zorva_test::ModuleDatabaseTest {
 protected:
  static constexpr std::int32_t kExisting = 500;

  void SetUp() override {
    ModuleDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    // Accepts a claim that succeeds now as well as a thread that already is number one, as when
    // several tests run in one process.
    ASSERT_TRUE(rt::claim_thread_one() || rt::current_thread() == 1);
    // Must be read before the folder changes. It stays empty when SetUp stops earlier, and
    // TearDown then restores nothing.
    previous_dir_ = rt::current_directory();
    ASSERT_TRUE(rt::set_current_directory(dir_.path().string()));
    rt::set_fixed_clock(ymd(2024, 3, 5), *rt::ClockTime::from_hms(9, 30, 5));
    zorva::DocumentPath = "D:\\Doctos\\";
    zorva::OpenedFromReviewer = 0;
    kd70::GLO.CIAUSR = "01";
    add_group_rights("zorva:FrmRSO", "11110");
    AddRecords();
  }

  // GoogleTest calls this after a skipped or failed SetUp too, so nothing here relies on SetUp
  // having finished.
  void TearDown() override {
    rt::set_clock_source({});
    zorva::DocumentPath = "";
    zorva::OpenedFromReviewer = 0;
    kd70::GLO.CIAUSR.clear();
    if (!previous_dir_.empty()) {
      rt::set_current_directory(previous_dir_);
    }
    ModuleDatabaseTest::TearDown();
  }

  // Each record is a global buffer shared by all code that uses the table, so Clear comes before
  // the fields are set; otherwise values left from an earlier record would be inserted too.
  void AddRecords() {
    kd70::Access().CIA.Clear();
    kd70::CIA.IDCIA = "01";
    kd70::CIA.NOMBRE = "Compañía 01";
    // A new request is expected to take over this state and the priority below, as 4 and 7.
    kd70::CIA.ESTADOINICIAL = 4;
    kd70::CIA.PRIORIDADINICIAL = 7;
    ASSERT_EQ(kd70::Access().CIA.Insert(), data::Level::kBenign);
    kd70::Access().PRO.Clear();
    kd70::PRO.IDTERCERO = "C15";
    kd70::PRO.RAZONSOCIAL = "Cliente Quince";
    ASSERT_EQ(kd70::Access().PRO.Insert(), data::Level::kBenign);
    kd70::Access().PROT.Clear();
    kd70::PROT.IDTERCERO = "C15";
    kd70::PROT.IDCONTACTO = "K1";
    kd70::PROT.NOMBRE = "Luis";
    kd70::PROT.EMAIL = "luis@cliente.example";
    ASSERT_EQ(kd70::Access().PROT.Insert(), data::Level::kBenign);
    kd70::Access().TSP.Clear();
    kd70::TSP.COD_SOPORTE = "SOP";
    kd70::TSP.DESCRIPCION = "Soporte";
    kd70::TSP.SUFIJO = "doc";
    ASSERT_EQ(kd70::Access().TSP.Insert(), data::Level::kBenign);
    for (const auto& [code, surname, name] :
         {std::tuple{"E1", "Pérez", "Ana"}, std::tuple{"E2", "Gómez", "Juan"}}) {
      kd70::Access().EMP.Clear();
      kd70::EMP.IDEMPLEADO = code;
      kd70::EMP.APELLIDO = surname;
      kd70::EMP.NOMBRE = name;
      ASSERT_EQ(kd70::Access().EMP.Insert(), data::Level::kBenign);
    }
    kd70::Access().RSO.Clear();
    kd70::RSO.CODACCIDENTE = kExisting;
    // Differs from the clock's 5 March, so a date wrongly replaced by today would show.
    kd70::RSO.FECHACCIDENTE = ymd(2024, 2, 1);
    kd70::RSO.IDTERCERO = "C15";
    kd70::RSO.IDCONTACTO = "K1";
    kd70::RSO.IDAPLICATIVO = "FC";
    kd70::RSO.DESCRIPCION = "Informe que no cuadra";
    kd70::RSO.REVISOR = "E2";
    ASSERT_EQ(kd70::Access().RSO.Insert(), data::Level::kBenign);
  }

  // The form as a caller opens it through the export table, for `request`;
  // for any request but insert on request 500.
  static rt::Procedure FormFor(int request) {
    // Captures the request by value, because the procedure runs after this function has returned,
    // on the thread that Open starts.
    return [request] {
      if (request != appkit::request::kInsert) {
        kd70::RSO.CODACCIDENTE = kExisting;
        if (kd70::Access().RSO.Fetch("RSO:RSOLLAVE") != data::Level::kBenign) {
          return;
        }
      }
      // The exported function takes no arguments, so the request has to be set before it is
      // called.
      zorva::GlobalRequests().SetRequest(request);
      FormExport()();
    };
  }

  static zorva_export_function FormExport() {
    const zorva_export_table* table = zorva_exports();
    for (int i = 0; i < table->count; ++i) {
      if (std::string_view(table->entries[i].name) == "ZORVA:FRMRSO") {
        return table->entries[i].function;
      }
    }
    ADD_FAILURE() << "ZORVA:FRMRSO is not exported";
    // An empty function keeps the caller's call valid once the failure is recorded; no window then
    // appears and Open reports that as well.
    return [] {};
  }

  // One text column of the database, in the order the query gives.
  std::vector<std::string> Column(const std::string& sql) {
    // A statement that cannot be prepared records a failure and gives an empty list, so the test
    // can go on to its own comparison.
    std::vector<std::string> values;
    auto statement = connection().prepare(sql);
    EXPECT_TRUE(statement) << sql << ": " << connection().last_error().text;
    if (!statement) {
      return values;
    }
    while (statement->step() == sqldb::StepResult::kRow) {
      values.emplace_back(statement->column_text(0));
    }
    return values;
  }

  vlx_test::TempDir dir_;
  std::string previous_dir_;
};

// The request form on a thread of its own, driven headlessly.
class FrmRsoTest : public FrmRsoDatabaseTest {
 protected:
  void TearDown() override {
    // Closes whatever a failed test left open, the latest included; a form still waiting for its
    // user would keep the thread from ending.
    for (rt::WindowId window : driver_.open_windows()) {
      (void)driver_.close_window(window);
    }
    if (thread_ != 0) {
      EXPECT_TRUE(driver_.wait_thread_end(thread_));
    }
    FrmRsoDatabaseTest::TearDown();
  }

  rt::WindowId Open(int request) {
    // Overwrites thread_, so an earlier form must have gone through ExpectClosed before the next
    // Open, or nobody waits for its thread.
    thread_ = driver_.start(FormFor(request));
    auto window = driver_.wait_window(thread_);
    EXPECT_TRUE(window) << window.error();
    return window ? *window : 0;
  }

  rt::ControlState State(rt::WindowId window, std::string_view control) {
    auto state = driver_.control(window, control);
    EXPECT_TRUE(state) << control << ": " << state.error();
    return state ? *state : rt::ControlState{};
  }
  std::string Text(rt::WindowId window, std::string_view control) {
    return State(window, control).text;
  }
  std::vector<rt::ListRow> Rows(rt::WindowId window, std::string_view list) {
    auto rows = driver_.rows(window, list);
    EXPECT_TRUE(rows) << rows.error();
    return rows ? *rows : std::vector<rt::ListRow>{};
  }

  // The form is gone and its thread has ended.
  void ExpectClosed() {
    ASSERT_TRUE(driver_.wait_thread_end(thread_));
    // Zero tells TearDown that no thread is left to wait for.
    thread_ = 0;
  }

  rt::HeadlessDriver driver_;
  rt::ThreadNumber thread_ = 0;
};

}  // namespace frm_rso_test
