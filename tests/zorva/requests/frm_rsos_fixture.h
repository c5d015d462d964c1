#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/field_history.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/headless_driver.h"
#include "suite/host/export_table.h"
#include "tests/zorva/module/module_database.h"
#include "zorva/module/exports.h"
#include "zorva/module/global_requests.h"
#include "zorva/module/module_objects.h"
#include "zorva/windows/frm_rsos_window.h"

namespace frm_rsos_test {

namespace ui = zorva::frm_rsos;

// The response form over a scratch database, opened through the module's
// export table on a thread of its own as the browses open it: the request in
// the thread's RSO buffer (and the response in RSOS for a change or a view),
// GlobalRequest set. Request 125 has support type "SOP" (suffix "doc") and
// reviewer "E07", an employee.
class FrmRsosTest : public zorva_test::ModuleDatabaseTest {
 protected:
  static constexpr int kRequest = 125;

  void SetUp() override {
    ModuleDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    appkit::FieldHistory::ForgetAll();  // each test starts without a response saved before
    add_group_rights("zorva:FrmRSOS", "11111");
    rt::set_fixed_clock(*rt::Date::from_ymd(2026, 12, 22), *rt::ClockTime::from_hms(9, 45, 30, 0));
    zorva::DocumentPath = ".\\";
    run("INSERT INTO EMP (IDEMPLEADO, APELLIDO, NOMBRE) VALUES (?, ?, ?)",
        {"E07", "Rojas", "Marta"});
    run("INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES (?, ?, ?)",
        {"SOP", "Soporte", "doc"});
    request_.CODACCIDENTE = kRequest;
    request_.REVISOR = "E07";
    request_.COD_SOPORTE = "SOP";
  }

  void TearDown() override {
    // The newest first: a window below a nested one takes no input.
    const std::vector<rt::WindowId> open = driver_.open_windows();
    for (auto window = open.rbegin(); window != open.rend(); ++window) {
      (void)driver_.close_window(*window);
    }
    if (thread_ != 0) {
      EXPECT_TRUE(driver_.wait_thread_end(thread_));
    }
    rt::set_clock_source({});
    ModuleDatabaseTest::TearDown();
  }

  void add_response(int request, int number, const std::string& state = "3") {
    run("INSERT INTO RSOS (CODACCIDENTE, CNS, IDFUNCIONARIO, TPSOLUCION, INDDEFINTIVA, TIEMPO, "
        "CODDOCTO) VALUES (" +
            std::to_string(request) + ", " + std::to_string(number) +
            ", 'E07', 'Directa', ?, 15, ?)",
        {state, "resp" + std::to_string(number) + ".doc"});
  }

  void add_attachment(int request, int number, const std::string& file) {
    run("INSERT INTO RSOA (CODACCIDENTE, CNS, ARCHIVO, ORIGINAL) VALUES (" +
            std::to_string(request) + ", " + std::to_string(number) + ", ?, ?)",
        {file, "original " + file});
  }

  static zorva_export_function FormExport() {
    const zorva_export_table* table = zorva_exports();
    for (int i = 0; i < table->count; ++i) {
      const zorva_export& entry = table->entries[i];
      if (std::string_view(entry.name) == "ZORVA:FRMRSOS" && entry.kind == ZORVA_EXPORT_PROCEDURE) {
        return entry.function;
      }
    }
    return nullptr;
  }

  // Opens the form with `request`; for a change or a view the response
  // `number` of request 125 is read into the window thread's RSOS buffer
  // first, as the browse leaves it. 0 when no window opened.
  rt::WindowId Open(int request, int number = 0) {
    const zorva_export_function form = FormExport();
    EXPECT_NE(form, nullptr);
    if (form == nullptr) {
      return 0;
    }
    const kd70::RsoRecord rso = request_;
    thread_ = driver_.start([form, rso, request, number] {
      kd70::RSO = rso;
      if (number != 0) {
        kd70::Access().RSOS.Clear();
        kd70::RSOS.CODACCIDENTE = rso.CODACCIDENTE;
        kd70::RSOS.CNS = number;
        (void)kd70::Access().RSOS.Fetch("RSOS:RSOSLLLAVE");
      }
      zorva::GlobalRequests().SetRequest(request);
      form();
    });
    auto window = driver_.wait_window(thread_);
    EXPECT_TRUE(window) << window.error();
    return window ? *window : 0;
  }

  // Presses OK and waits for the form's thread to end.
  void Accept(rt::WindowId window) {
    ASSERT_TRUE(driver_.press(window, ui::kOk));
    ASSERT_TRUE(driver_.wait_thread_end(thread_));
    thread_ = 0;
  }

  rt::ControlState State(rt::WindowId window, std::string_view control) {
    auto state = driver_.control(window, control);
    EXPECT_TRUE(state) << state.error();
    return state ? *state : rt::ControlState{};
  }
  std::string Text(rt::WindowId window, std::string_view control) {
    return State(window, control).text;
  }
  std::vector<std::string> Column(rt::WindowId window, int column) {
    std::vector<std::string> cells;
    auto rows = driver_.rows(window, ui::kList);
    EXPECT_TRUE(rows) << rows.error();
    if (rows) {
      for (const rt::ListRow& row : *rows) {
        cells.push_back(row.cells.at(static_cast<std::size_t>(column - 1)));
      }
    }
    return cells;
  }

  // One column of a query, as text.
  std::vector<std::string> Query(const std::string& sql) {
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

  rt::HeadlessDriver driver_;
  kd70::RsoRecord request_;
  rt::ThreadNumber thread_ = 0;
};

}  // namespace frm_rsos_test
