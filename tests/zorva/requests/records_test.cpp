/*
 * Checks how request and attachment buffers are primed, how staff names are built and which
 * requests count as unsolved. The database tests insert rows through the fixture's helpers, call
 * the function under test and then read the global kd70 record buffers or query the table. Those
 * buffers, the signed-in company and the clock outlive a single call, so the order of steps inside
 * a test matters and teardown resets the clock and the company. The response state descriptions
 * depend on no database and run as a plain test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/clock.h"
#include "requests_fixture.h"
#include "suite/kd70/globals.h"
#include "zorva/requests/request_priming.h"
#include "zorva/requests/response_state.h"
#include "zorva/requests/staff_name.h"

namespace {

using requests_test::RequestsDatabaseTest;
using zorva::StaffTable;

// The result is dereferenced unchecked, so pass only dates that exist in the calendar.
rt::Date ymd(int year, unsigned month, unsigned day) {
  return *rt::Date::from_ymd(year, month, day);
}

class Records : public RequestsDatabaseTest {
 protected:
  void TearDown() override {
    // Drops the fixed clock a test may have set; left in place, it would also date the records of
    // later tests.
    rt::set_clock_source({});
    kd70::GLO.CIAUSR.clear();
    RequestsDatabaseTest::TearDown();
  }

  // Clearing first keeps fields of an earlier row out of this one. A failed ASSERT returns from
  // this helper only, and the calling test goes on.
  void add_request(int number) {
    kd70::Access().RSO.Clear();
    kd70::RSO.CODACCIDENTE = number;
    kd70::RSO.FECHACCIDENTE = ymd(2026, 3, 1);
    kd70::RSO.DESCRIPCION = "Requerimiento " + std::to_string(number);
    ASSERT_EQ(kd70::Access().RSO.Insert(), data::Level::kBenign) << data::last_error().message;
  }

  // The pair of request and number identifies the response, and the deletion in the solved-request
  // test relies on it. Use a new number for each response of the same request.
  void add_response(int request, int number, const std::string& state) {
    kd70::Access().RSOS.Clear();
    kd70::RSOS.CODACCIDENTE = request;
    kd70::RSOS.CNS = number;
    kd70::RSOS.INDDEFINTIVA = state;
    ASSERT_EQ(kd70::Access().RSOS.Insert(), data::Level::kBenign) << data::last_error().message;
  }

  // Runs the production condition inside a real query, with RSO under the alias A. If the
  // statement doesn't prepare, the failure is recorded, the loop is skipped and the result is an
  // empty list.
  std::vector<int> unsolved_requests() {
    auto select = connection().prepare("SELECT A.CODACCIDENTE FROM RSO A WHERE " +
                                       std::string(zorva::kUnsolvedRequestCondition) +
                                       " ORDER BY A.CODACCIDENTE");
    EXPECT_TRUE(select) << connection().last_error().text;
    std::vector<int> numbers;
    while (select && select->step() == sqldb::StepResult::kRow) {
      numbers.push_back(static_cast<int>(select->column_int(0)));
    }
    return numbers;
  }
};

TEST_P(Records, NewRequestTakesTheClockTheCompanyAndTheApplication) {
  const auto at = *rt::ClockTime::from_hms(14, 30, 15, 25);
  rt::set_fixed_clock(ymd(2026, 12, 22), at);
  add_company("01", 2, 5);
  add_company("02", 4, 1);
  // The second company is chosen on purpose: its 4 and 1 differ from the first one's 2 and 5, so
  // priming from the wrong row would show.
  kd70::GLO.CIAUSR = "02";

  // Prime draws the request number, and PrimeRequestFields runs after it and must fill the other
  // fields without replacing that number.
  ASSERT_EQ(kd70::Access().RSO.Prime(), data::Level::kBenign);
  const int drawn = kd70::RSO.CODACCIDENTE;
  EXPECT_GT(drawn, 0);
  zorva::PrimeRequestFields();
  EXPECT_EQ(kd70::RSO.CODACCIDENTE, drawn);
  EXPECT_EQ(kd70::RSO.FECHACCIDENTE, ymd(2026, 12, 22));
  EXPECT_EQ(kd70::RSO.HORA, at);
  EXPECT_EQ(kd70::RSO.FECHA_REQUERIMIENTO_DATE, ymd(2026, 12, 22));
  EXPECT_EQ(kd70::RSO.FECHA_REQUERIMIENTO_TIME, at);
  EXPECT_EQ(kd70::RSO.ESTADO, 4);
  EXPECT_EQ(kd70::RSO.PRIORIDAD, 1);
  EXPECT_EQ(kd70::RSO.IDAPLICATIVO, "NR");
  EXPECT_TRUE(kd70::RSO.REVISOR.empty());
  EXPECT_TRUE(kd70::RSO.DESCRIPCION.empty());
}

TEST_P(Records, UnknownCompanyLeavesWhatTheCompanyBufferHolds) {
  add_company("01", 2, 5);
  kd70::GLO.CIAUSR = "01";
  zorva::PrimeRequestFields();
  EXPECT_EQ(kd70::RSO.ESTADO, 2);

  kd70::GLO.CIAUSR = "99";
  // No row exists for "99", so the lookup finds nothing to load. The planted 7 and 8 differ from
  // the 2 and 5 of company "01", which shows that the values come from the buffer as it stands and
  // not from an earlier read.
  kd70::CIA.ESTADOINICIAL = 7;
  kd70::CIA.PRIORIDADINICIAL = 8;
  zorva::PrimeRequestFields();
  EXPECT_EQ(kd70::RSO.ESTADO, 7);
  EXPECT_EQ(kd70::RSO.PRIORIDAD, 8);
  EXPECT_EQ(kd70::RSO.IDAPLICATIVO, "NR");
}

TEST_P(Records, AttachmentRowsCarryTheirRequestAndResponse) {
  kd70::Access().RSOA.Clear();
  // An attachment of the request itself has response number 0, while one of a response carries
  // that response's number.
  zorva::PrimeRequestAttachment(41);
  EXPECT_EQ(kd70::RSOA.CODACCIDENTE, 41);
  EXPECT_EQ(kd70::RSOA.CNS, 0);
  zorva::PrimeResponseAttachment(42, 3);
  EXPECT_EQ(kd70::RSOA.CODACCIDENTE, 42);
  EXPECT_EQ(kd70::RSOA.CNS, 3);
}

TEST_P(Records, StaffNamesComeFromTheTableTheSettingNames) {
  // Code X1 exists in both tables under different names, so the name returned tells which table
  // was read. The trailing blanks here must not reach the joined name.
  add_employee("X1", "Pérez   ", "Ana María  ");
  add_staff_member("X1", "Gómez Ruiz", "Luis");
  add_employee("E2", "Rojas", "");

  struct Case {
    const char* setting;
    const char* code;
    std::size_t width;
    const char* name;
  };
  // The setting matches "Funcionario" whatever its case or trailing blanks, and anything else,
  // even "Funcionarios" or an empty text, means employees. Width counts characters and not bytes:
  // cut to 10, "Pérez Ana María" gives "Pérez Ana " with its final blank. The joining blank stays
  // when a part is missing, so E2 gives "Rojas " and an unknown code a single blank.
  const std::vector<Case> cases = {
      {"Empleado", "X1", 30, "Pérez Ana María"},
      {"FUNCIONARIO", "X1", 30, "Gómez Ruiz Luis"},
      {"funcionario   ", "X1", 30, "Gómez Ruiz Luis"},
      {"Funcionarios", "X1", 30, "Pérez Ana María"},
      {"", "X1", 30, "Pérez Ana María"},
      {"Empleado", "X1", 10, "Pérez Ana "},
      {"Empleado", "E2", 30, "Rojas "},
      {"Empleado", "NADIE", 30, " "},
      {"Funcionario", "E2", 30, " "},
      {"Empleado", "", 30, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " / " + c.code);
    EXPECT_EQ(zorva::StaffDisplayName(zorva::StaffTableOf(c.setting), c.code, c.width), c.name);
  }
}

TEST_P(Records, StaffRecordStaysInItsBufferOrIsCleared) {
  add_employee("E1", "Pérez", "Ana");
  EXPECT_EQ(zorva::StaffDisplayName(StaffTable::kEmployees, "E1", 30), "Pérez Ana");
  EXPECT_EQ(kd70::EMP.IDEMPLEADO, "E1");
  // Takes no code: it builds the name from the employee that the previous call left in the buffer.
  EXPECT_EQ(zorva::StaffNameInRecord(StaffTable::kEmployees, 30), "Pérez Ana");

  // A failed lookup must empty the buffer, or E1's data would pass for that of E9.
  EXPECT_EQ(zorva::StaffDisplayName(StaffTable::kEmployees, "E9", 30), " ");
  EXPECT_TRUE(kd70::EMP.IDEMPLEADO.empty());
  EXPECT_TRUE(kd70::EMP.APELLIDO.empty());
}

TEST_P(Records, StaffTypeSettingIsReadWithItsDefault) {
  EXPECT_EQ(zorva::ReadStaffTypeSetting(), "Empleado");
  // The text after the 40 blanks must not spoil the match with "Funcionario". The variable was
  // already read with its default above, so this also covers changing a value after its first
  // read.
  set_variable("VSO:TPEMPLEADOS", "Funcionario" + std::string(40, ' ') + "de más");
  EXPECT_EQ(zorva::StaffTableOf(zorva::ReadStaffTypeSetting()), StaffTable::kStaffMembers);
}

TEST_P(Records, RequestWithAFinalResponseIsSolved) {
  add_request(1);
  add_request(2);
  add_request(3);
  // Request 1 is solved by its third response alone, since only state "1" is final. Request 2 has
  // just a state "2" response and request 3 has none, so both stay unsolved.
  add_response(1, 1, "3");
  add_response(1, 2, "3");
  add_response(1, 3, "1");
  add_response(2, 1, "2");
  EXPECT_EQ(unsolved_requests(), (std::vector<int>{2, 3}));

  // Setting request and number is enough to pick the row to delete. Without its final response,
  // request 1 counts as unsolved again.
  kd70::RSOS.CODACCIDENTE = 1;
  kd70::RSOS.CNS = 3;
  ASSERT_EQ(kd70::Access().RSOS.Delete(), data::Level::kBenign) << data::last_error().message;
  EXPECT_EQ(unsolved_requests(), (std::vector<int>{1, 2, 3}));
}

ZORVA_ON_BOTH_ENGINES(Records);

TEST(ResponseState, DescriptionOfEachState) {
  // Only "1", "2" and "3" have a description of their own; zero, empty, blank, a higher digit and
  // a letter share the fallback.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"1", "Definitiva"}, {"2", "Cliente"},     {"3", "Korvex"},      {"0", "Sin definir"},
      {"", "Sin definir"}, {" ", "Sin definir"}, {"4", "Sin definir"}, {"D", "Sin definir"},
  };
  for (const auto& [state, description] : cases) {
    SCOPED_TRACE(state);
    EXPECT_EQ(zorva::ResponseStateDescription(state), description);
  }
}

}  // namespace
