/*
 * Opens the request browse on a thread of its own over the module's test database and gives tests
 * the means to fill the tables, act as the user and read the screen back. A test normally grants
 * rights and adds rows, then calls Open, which keeps the thread's number in thread_; Close waits
 * for that thread and zeroes the number, so one test can open the browse several times. TearDown
 * uses the same number to shut down a browse that a failed test left running. The probes write to
 * one static list, shared between threads and guarded by a mutex.
 */
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/headless_driver.h"
#include "platform/runtime/threads.h"
#include "tests/zorva/module/module_database.h"
#include "zorva/module/exports.h"
#include "zorva/requests/brw_rso_browse.h"
#include "zorva/windows/brw_rso_window.h"

namespace brw_rso_test {

namespace ui = zorva::brw_rso;

// One response as the tests store it.
struct Response {
  int cns;
  // Stored in INDDEFINTIVA as text: "1" makes the response final, which takes its request off the
  // default list.
  std::string state;
  std::string document;
};

// The request browse on a thread of its own over a real database, with its
// two forms replaced by probes that note the request they were opened with.
class BrwRsoTest : public zorva_test::ModuleDatabaseTest {
 protected:
  // The clock is fixed inside this year, so the filters on the current year give the same rows
  // whenever the tests run.
  static constexpr int kYear = 2026;

  void SetUp() override {
    ModuleDatabaseTest::SetUp();
    // The base set-up may have skipped or failed, and its return ends only that function, so this
    // one must stop by itself before touching the database.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    // An earlier test may already have claimed number one for this thread; holding it is then
    // enough.
    ASSERT_TRUE(rt::claim_thread_one() || rt::current_thread() == 1);
    rt::set_fixed_clock(*rt::Date::from_ymd(kYear, 6, 15), rt::ClockTime{});
    std::lock_guard lock(probe_mutex());
    // The list is static and outlives each test, so entries of the test before would otherwise
    // still be in it.
    form_requests().clear();
    // E1, C1 and K1 are the codes add_request writes in its rows; without these records the names
    // would show blank.
    add_employee("E1", "Pérez", "Ana");
    add_client("C1", "Cliente Uno");
    add_contact("C1", "K1", "Luis Gómez", "luis@cliente.co");
  }

  void TearDown() override {
    // Still set only when the test ended without a completed Close. The thread is waited for even
    // if it has no window, so it does not run on into the base clean-up.
    if (thread_ != 0) {
      if (const auto window = rt::top_window(thread_); window != 0) {
        (void)driver_.close_window(window);
      }
      EXPECT_TRUE(driver_.wait_thread_end(thread_));
    }
    rt::set_clock_source({});
    ModuleDatabaseTest::TearDown();
  }

  // The browse's rights: "access add change delete view-only", each 0 or 1.
  void Allow(const std::string& flags) { add_group_rights(zorva::kBrwRsoProcedure, flags); }

  // What the probes saw, "form:request:OpenedFromReviewer": "1:6:0" for the
  // request form opened to view. Read under probe_mutex().
  static std::vector<std::string>& form_requests() {
    static std::vector<std::string> seen;
    return seen;
  }
  static std::mutex& probe_mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::string> FormsOpened() {
    // The copy is made while the lock is held, so the caller can compare it without locking.
    std::lock_guard lock(probe_mutex());
    return form_requests();
  }

  // Opens the browse with the probes as its forms; 0 when it did not open.
  rt::WindowId Open() {
    // The number is kept before waiting for the window, so TearDown can end the thread even if no
    // window appears.
    thread_ = driver_.start([] {
      const auto probe = [](int form) {
        return [form] {
          std::lock_guard lock(probe_mutex());
          form_requests().push_back(std::to_string(form) + ":" +
                                    std::to_string(kd70::GlobalRequest) + ":" +
                                    std::to_string(zorva::OpenedFromReviewer.load()));
          kd70::GlobalResponse = appkit::response::kCancelled;
        };
      };
      zorva::RunWindow<zorva::BrwRSOWindow>(zorva::BrwRsoForms{probe(1), probe(2)});
    });
    auto window = driver_.wait_window(thread_);
    // A function returning a value cannot use ASSERT, so a failure is recorded here and told to
    // the caller as 0.
    EXPECT_TRUE(window) << window.error();
    return window ? *window : 0;
  }

  void set_variable(const std::string& name, const std::string& value) {
    // The UPDATE below touches only a row that exists, so the variable goes through LEERVSV first.
    drav::LEERVSV(name, 0, "prueba", "Alfanumerica", value);
    run("UPDATE VSV SET VALOR = ? WHERE NOMBRE = ?", {value, name});
  }

  void add_employee(const std::string& code, const std::string& surname, const std::string& name) {
    // Cleared first so that no field of the record handled before is carried into this one. A
    // failed ASSERT here ends only the helper; the test is marked failed but goes on.
    kd70::Access().EMP.Clear();
    kd70::EMP.IDEMPLEADO = code;
    kd70::EMP.APELLIDO = surname;
    kd70::EMP.NOMBRE = name;
    ASSERT_EQ(kd70::Access().EMP.Insert(), data::Level::kBenign) << data::last_error().message;
  }
  void add_client(const std::string& code, const std::string& name) {
    kd70::Access().PRO.Clear();
    kd70::PRO.IDTERCERO = code;
    kd70::PRO.RAZONSOCIAL = name;
    ASSERT_EQ(kd70::Access().PRO.Insert(), data::Level::kBenign) << data::last_error().message;
  }
  void add_contact(const std::string& client, const std::string& code, const std::string& name,
                   const std::string& email) {
    kd70::Access().PROT.Clear();
    kd70::PROT.IDTERCERO = client;
    kd70::PROT.IDCONTACTO = code;
    kd70::PROT.NOMBRE = name;
    kd70::PROT.EMAIL = email;
    ASSERT_EQ(kd70::Access().PROT.Insert(), data::Level::kBenign) << data::last_error().message;
  }

  // A request of `year` from client C1's contact K1, reviewed by E1.
  void add_request(int number, int year, int priority = 0, const std::string& document = "",
                   const std::vector<Response>& responses = {}) {
    kd70::Access().RSO.Clear();
    kd70::RSO.CODACCIDENTE = number;
    kd70::RSO.FECHACCIDENTE = *rt::Date::from_ymd(year, 3, 2);
    // The remainder keeps the minute between 0 and 59, since an invalid time must not be
    // dereferenced: request 1041 gets 09:21.
    kd70::RSO.HORA = *rt::ClockTime::from_hms(9, number % 60, 0);
    kd70::RSO.FECHA_REQUERIMIENTO_DATE = kd70::RSO.FECHACCIDENTE;
    kd70::RSO.FECHA_REQUERIMIENTO_TIME = kd70::RSO.HORA;
    kd70::RSO.IDAPLICATIVO = "ZORVA";
    kd70::RSO.RECEPTOR = "E1";
    kd70::RSO.COD_SOPORTE = "SOFT";
    kd70::RSO.ESTADO = 1;
    kd70::RSO.REVISOR = "E1";
    kd70::RSO.IDTERCERO = "C1";
    kd70::RSO.IDCONTACTO = "K1";
    kd70::RSO.DESCRIPCION = "Requerimiento " + std::to_string(number);
    kd70::RSO.CODDOCTO = document;
    kd70::RSO.PRIORIDAD = priority;
    ASSERT_EQ(kd70::Access().RSO.Insert(), data::Level::kBenign) << data::last_error().message;
    for (const Response& response : responses) {
      kd70::Access().RSOS.Clear();
      kd70::RSOS.CODACCIDENTE = number;
      kd70::RSOS.CNS = response.cns;
      kd70::RSOS.IDFUNCIONARIO = "E1";
      kd70::RSOS.INDDEFINTIVA = response.state;
      kd70::RSOS.CODDOCTO = response.document;
      kd70::RSOS.FECHA_RTA_DATE = *rt::Date::from_ymd(year, 3, 3);
      kd70::RSOS.FECHA_RTA_TIME = *rt::ClockTime::from_hms(11, 30, 0);
      kd70::RSOS.TPSOLUCION = "Directa";
      kd70::RSOS.CONCLUSION = "Atendido por teléfono";
      kd70::RSOS.TIEMPO = 30;
      kd70::RSOS.USUARIO = "ana";
      ASSERT_EQ(kd70::Access().RSOS.Insert(), data::Level::kBenign) << data::last_error().message;
    }
  }

  // An unreadable list gives no rows but also records a failure, so a test expecting an empty list
  // cannot pass by mistake.
  std::vector<rt::ListRow> Rows(rt::WindowId window, const char* list) {
    auto rows = driver_.rows(window, list);
    EXPECT_TRUE(rows) << rows.error();
    return rows ? *rows : std::vector<rt::ListRow>{};
  }
  // The first cell of each row: the request (or response) numbers listed.
  std::vector<std::string> Numbers(rt::WindowId window, const char* list) {
    std::vector<std::string> numbers;
    for (const rt::ListRow& row : Rows(window, list)) {
      // A row without cells still adds an entry, which keeps the result as long as the list.
      numbers.push_back(row.cells.empty() ? "" : std::string(rt::trim(row.cells[0])));
    }
    return numbers;
  }
  rt::ControlState State(rt::WindowId window, const char* control) {
    auto state = driver_.control(window, control);
    EXPECT_TRUE(state) << state.error();
    return state ? *state : rt::ControlState{};
  }
  void Close(rt::WindowId window) {
    ASSERT_TRUE(driver_.close_window(window));
    ASSERT_TRUE(driver_.wait_thread_end(thread_));
    // Reached only when both steps above succeeded; otherwise the number stays for TearDown.
    thread_ = 0;
  }

  rt::HeadlessDriver driver_;
  rt::ThreadNumber thread_ = 0;
};

}  // namespace brw_rso_test
