// Lookups as the forms call them: GlobalRequest 4, the chosen row left in the
// table's buffer with response 1, a close answered with 2.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/sql/thread_connection.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/records.h"
#include "suite/siblings/besk/besk.h"
#include "suite/siblings/crola/crola.h"
#include "suite/siblings/fando/fando.h"
#include "suite/siblings/hurna/hurna.h"
#include "suite/siblings/mirt/mirt.h"
#include "suite/siblings/pexor/pexor.h"
#include "suite/siblings/tavi0/tavi0.h"
#include "suite/siblings/tavi1/tavi1.h"
#include "tests/suite/siblings/sibling_fixture.h"

namespace siblings_test {
namespace {

constexpr int kSelect = kd70::kSelectRecord;

// One lookup procedure with the rows it should list, the caption it should show and the field that
// proves which row was chosen.
struct LookupCase {
  const char* procedure;
  std::function<void()> run;
  const char* caption;
  std::vector<std::string> rows_sql;  // two rows; the second in key order is chosen
  const char* key;                    // the buffer field that names the chosen row
  const char* second;                 // its value for the second row
};

// EMP, TSP and APL get their rows in reverse key order. ERR is inserted before CON, for example,
// yet must be listed second, so those cases also prove that the list is sorted by key and not by
// insertion.
std::vector<LookupCase> LookupCases() {
  return {
      {"PEX:SLCEMP",
       &pex::SLCEMP,
       "Empleados",
       {"INSERT INTO EMP (IDEMPLEADO, APELLIDO, NOMBRE, EMAIL, CARGO) VALUES "
        "('E2', 'Zapata', 'Ana', '', ''), ('E1', 'Arias', 'Luis', '', '')"},
       "EMP:IDEMPLEADO",
       "E2"},
      {"TAVI1:BRWFUN",
       &tavi1::BRWFUN,
       "Funcionarios",
       {"INSERT INTO FUN (IDFUNCIONARIO, IDDEPENDENCIA, APELLIDOS, NOMBRES, EMAIL) VALUES "
        "('F1', 'D', 'Mora', 'Eva', ''), ('F7', 'D', 'Rios', 'Juan', '')"},
       "FUN:IDFUNCIONARIO",
       "F7"},
      {"MIRT:SLCTSP",
       &mirt::SLCTSP,
       "Tipos de Soporte",
       {"INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES ('ERR', 'Error', 'doc'), "
        "('CON', 'Consulta', 'txt')"},
       "TSP:COD_SOPORTE",
       "ERR"},
      {"FANDO:BRWMDF",
       &fando::BRWMDF,
       "Modificaciones",
       {"INSERT INTO MDF (CODMDF, IDAPLICATIVO, DESCRIPCION, FECHA, IDFUNCIONARIO, ESTADO) VALUES "
        "('M1', 'NR', 'Uno', NULL, '', 'P'), ('M2', 'FC', 'Dos', NULL, '', 'T')"},
       "MDF:CODMDF",
       "M2"},
      {"CROLA:BRWPPT",
       &crola::BRWPPT,
       "Propuestas",
       {"INSERT INTO PPT (CODPPT, IDTERCERO, DESCRIPCION, FECHA, VALOR) VALUES "
        "('P1', 'C1', 'Uno', NULL, 10), ('P2', 'C1', 'Dos', NULL, 20)"},
       "PPT:CODPPT",
       "P2"},
      {"FANDO:SLCAPL",
       &fando::SLCAPL,
       "Aplicaciones",
       {"INSERT INTO APL (IDAPLICATIVO, NOMBRE, VERSION, AYUDA) VALUES ('NR', 'Nómina', '1', ''), "
        "('FC', 'Facturación', '2', '')"},
       "APL:IDAPLICATIVO",
       "NR"},
      {"MIRT:SLCRSO",
       &mirt::SLCRSO,
       "Requerimientos General",
       {"INSERT INTO RSO (CODACCIDENTE, RECEPTOR, REVISOR, IDAPLICATIVO, DESCRIPCION, IDTERCERO, "
        "IDCONTACTO, COD_SOPORTE, CODDOCTO, OBSERVACIONES, INDCERRADO, ESTADO, PRIORIDAD, HORA) "
        "VALUES (5, '', 'R1', 'NR', 'Cinco', 'C1', 'K1', 'ERR', '', '', 0, 1, 1, 0), "
        "(9, '', 'R1', 'NR', 'Nueve', 'C1', 'K1', 'ERR', '', '', 0, 1, 1, 0)"},
       "RSO:CODACCIDENTE",
       "9"},
  };
}

class LookupTest : public SiblingTest {};

// Runs every case in one test body. Each case fills a different table, so rows left by earlier
// cases do not disturb the count of two.
TEST_P(LookupTest, ChosenRowStaysInTheBufferWithResponseCompleted) {
  for (const LookupCase& c : LookupCases()) {
    SCOPED_TRACE(c.procedure);
    for (const std::string& sql : c.rows_sql) {
      Run(sql);
    }
    // The third argument names the buffer fields that the outcome should bring back; here it is
    // the key of the chosen row.
    const auto thread = Launch(c.run, kSelect, {c.key});
    const rt::WindowId window = WindowOf(thread);
    EXPECT_EQ(Caption(window), c.caption);
    ASSERT_EQ(Rows(window).size(), 2u);
    // The highlight starts on row 1, so choosing row 2 below shows that the buffer holds the
    // chosen row and not merely the first one.
    EXPECT_EQ(SelectedRow(window), 1);
    auto select = driver_.control(window, "?Select");
    ASSERT_TRUE(select) << select.error();
    EXPECT_FALSE(select->hidden) << "asked to select, the window offers it";
    ASSERT_TRUE(driver_.choose_row(window, "?List", 2));
    ASSERT_TRUE(driver_.press(window, "?Select"));
    const Outcome outcome = Finished(thread);
    EXPECT_EQ(outcome.response, kd70::kRequestCompleted);
    EXPECT_EQ(outcome.buffer.at(c.key), c.second);
  }
}

// Covers the ways out other than the Select button: a double-click completes the request, while
// closing the window and pressing Close both cancel it.
TEST_P(LookupTest, DoubleClickChoosesAndClosingCancels) {
  Run("INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES ('A', 'Uno', ''), "
      "('B', 'Dos', ''), ('C', 'Tres', '')");
  auto thread = Launch(&mirt::SLCTSP, kSelect, {"TSP:COD_SOPORTE"});
  rt::WindowId window = WindowOf(thread);
  // Opening row 3 must finish the lookup by itself, with no press of Select, and leave the third
  // code, C, in the buffer.
  ASSERT_TRUE(driver_.open_row(window, "?List", 3));
  Outcome outcome = Finished(thread);
  EXPECT_EQ(outcome.response, kd70::kRequestCompleted);
  EXPECT_EQ(outcome.buffer.at("TSP:COD_SOPORTE"), "C");

  thread = Launch(&mirt::SLCTSP, kSelect);
  window = WindowOf(thread);
  ASSERT_TRUE(driver_.close_window(window));
  EXPECT_EQ(Finished(thread).response, kd70::kRequestCancelled);

  thread = Launch(&mirt::SLCTSP, kSelect);
  window = WindowOf(thread);
  ASSERT_TRUE(driver_.press(window, "?Close"));
  EXPECT_EQ(Finished(thread).response, kd70::kRequestCancelled);
}

// With request 0 the Select button still exists but is hidden, whereas Insert is not there at all.
// The double-click that completes a selection elsewhere must leave this window open.
TEST_P(LookupTest, StartedWithoutARequestItOnlyLists) {
  Run("INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES ('A', 'Uno', '')");
  const auto thread = Launch(&mirt::SLCTSP, 0);
  const rt::WindowId window = WindowOf(thread);
  EXPECT_TRUE(driver_.control(window, "?Select")->hidden);
  EXPECT_FALSE(driver_.control(window, "?Insert")) << "a lookup registers nothing";
  ASSERT_TRUE(driver_.open_row(window, "?List", 1));
  EXPECT_TRUE(driver_.window(window)->open) << "a double-click selects nothing unasked";
  ASSERT_TRUE(driver_.close_window(window));
  EXPECT_EQ(Finished(thread).response, kd70::kRequestCancelled);
}

// Three clients with five contacts. K1 and K2 recur under different clients, so a contact is
// identified only by client and contact together. The names Ana, Beto, Carla, Dario and Elena run
// in the same order as those keys.
class ContactsTest : public SiblingTest {
 protected:
  void SetUp() override {
    SiblingTest::SetUp();
    // A skip or fatal failure inside the base SetUp returns only from that function, so it has to
    // be checked here before any SQL runs.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    Run("INSERT INTO PRO (IDTERCERO, RAZONSOCIAL, NIT, EMAIL, TELEFONO, DIRECCION, CIUDAD) "
        "VALUES ('C1', 'Alfa Ltda', '', '', '', '', ''), ('C2', 'Beta SA', '', '', '', '', ''), "
        "('C3', 'Gama', '', '', '', '', '')");
    Run("INSERT INTO PROT (IDTERCERO, IDCONTACTO, NOMBRE, EMAIL, TELEFONO, CARGO) VALUES "
        "('C1', 'K1', 'Ana', 'ana@alfa.co', '', ''), ('C1', 'K2', 'Beto', '', '', ''), "
        "('C2', 'K1', 'Carla', 'carla@beta.co', '', ''), ('C2', 'K2', 'Dario', '', '', ''), "
        "('C3', 'K1', 'Elena', '', '', '')");
  }

  // Opens the contact lookup with the caller's key already in the PROT buffer, and asks for the
  // client's name from PRO as well as the contact's own fields. The lambda holds copies of both
  // strings, so it does not depend on the arguments still existing when it runs.
  rt::ThreadNumber OpenAt(const std::string& client, const std::string& contact) {
    return Launch(&mirt::SLCPROT, kSelect,
                  {"PROT:IDTERCERO", "PROT:IDCONTACTO", "PROT:EMAIL", "PRO:RAZONSOCIAL"},
                  [client, contact] {
                    kd70::PROT.IDTERCERO = client;
                    kd70::PROT.IDCONTACTO = contact;
                  });
  }
};

TEST_P(ContactsTest, OpensAtTheCallersContactWithItsClient) {
  const auto thread = OpenAt("C2", "K1");
  const rt::WindowId window = WindowOf(thread);
  // The second argument is how many cells of each row are joined with bars, five here.
  const auto rows = Rows(window, 5);
  ASSERT_GE(rows.size(), 3u);
  const int selected = SelectedRow(window);
  // Row numbers start at 1, so a lower value would index before the start of rows.
  ASSERT_GE(selected, 1);
  EXPECT_EQ(rows[static_cast<std::size_t>(selected - 1)], "C2|Beta SA|K1|Carla|carla@beta.co");
  ASSERT_TRUE(driver_.press(window, "?Select"));
  const Outcome outcome = Finished(thread);
  EXPECT_EQ(outcome.response, kd70::kRequestCompleted);
  EXPECT_EQ(outcome.buffer.at("PROT:IDTERCERO"), "C2");
  EXPECT_EQ(outcome.buffer.at("PROT:IDCONTACTO"), "K1");
  EXPECT_EQ(outcome.buffer.at("PROT:EMAIL"), "carla@beta.co");
  EXPECT_EQ(outcome.buffer.at("PRO:RAZONSOCIAL"), "Beta SA") << "the contact's client too";
}

// C2 with K9 sorts after C2's last contact, K2, so the next key in order is C3 with K1. The search
// is not confined to the client that was asked for.
TEST_P(ContactsTest, UnknownContactOpensAtTheNextOne) {
  const auto thread = OpenAt("C2", "K9");
  const rt::WindowId window = WindowOf(thread);
  ASSERT_TRUE(driver_.press(window, "?Select"));
  const Outcome outcome = Finished(thread);
  EXPECT_EQ(outcome.buffer.at("PROT:IDTERCERO"), "C3");
  EXPECT_EQ(outcome.buffer.at("PROT:IDCONTACTO"), "K1");
}

// The locator follows the current order: first it seeks a client code, then, once the order is
// changed, a name.
TEST_P(ContactsTest, LocatorAndOrderChoiceMoveTheHighlight) {
  const auto thread = OpenAt("", "");
  const rt::WindowId window = WindowOf(thread);
  EXPECT_EQ(SelectedRow(window), 1);
  ASSERT_TRUE(driver_.type(window, "?Locator", "C3"));
  EXPECT_EQ(Rows(window, 2)[static_cast<std::size_t>(SelectedRow(window) - 1)], "C3|Gama");
  ASSERT_TRUE(driver_.choose_item(window, "?Orden", "Por Nombre"));
  EXPECT_EQ(Rows(window, 4).front(), "C1|Alfa Ltda|K1|Ana") << "by name, Ana comes first";
  // No client code begins with D, so reaching Dario shows that the locator now searches by name.
  ASSERT_TRUE(driver_.type(window, "?Locator", "D"));
  ASSERT_TRUE(driver_.press(window, "?Select"));
  const Outcome outcome = Finished(thread);
  EXPECT_EQ(outcome.buffer.at("PROT:IDTERCERO"), "C2");
  EXPECT_EQ(outcome.buffer.at("PROT:IDCONTACTO"), "K2") << "Dario, located by name";
}

class ClassifiedTest : public SiblingTest {};

// Sorted by type, state and number, the requests come out as 2, 4, 3, 1: both CON requests in
// state 1, then ERR in state 1, then ERR in state 2.
TEST_P(ClassifiedTest, RequestsGroupedBySupportTypeThenState) {
  Run("INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES ('ERR', 'Error', ''), "
      "('CON', 'Consulta', '')");
  for (const auto& [number, type, state] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"1", "ERR", "2"}, {"2", "CON", "1"}, {"3", "ERR", "1"}, {"4", "CON", "1"}}) {
    Run("INSERT INTO RSO (CODACCIDENTE, RECEPTOR, REVISOR, IDAPLICATIVO, DESCRIPCION, IDTERCERO, "
        "IDCONTACTO, COD_SOPORTE, CODDOCTO, OBSERVACIONES, INDCERRADO, ESTADO, PRIORIDAD, HORA) "
        "VALUES (" +
            number + ", '', '', 'NR', 'R', 'C1', 'K1', ?, '', '', 0, " + state + ", 1, 0)",
        {type});
  }
  struct Kind {
    const char* kind;
    const char* caption;
    // The number of cells to compare; the report has one more than the query, the size of the
    // group.
    std::size_t cells;
    std::vector<std::string> rows;
  };
  // In the report the fourth cell is the group's count and the fifth the request number.
  // "CON|Consulta|1|2|4" is request 4 in a group of two, and "ERR|Error|2|1|1" is request 1 alone
  // in its group. The query goes straight from state to number.
  const Kind kinds[] = {
      {"I",
       "Requerimientos Clasificados - Informe",
       5,
       {"CON|Consulta|1|2|2", "CON|Consulta|1|2|4", "ERR|Error|1|1|3", "ERR|Error|2|1|1"}},
      {"c",
       "Requerimientos Clasificados - Consulta",
       4,
       {"CON|Consulta|1|2", "CON|Consulta|1|4", "ERR|Error|1|3", "ERR|Error|2|1"}}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.kind);
    const std::string kind = k.kind;
    const auto thread = Launch([kind] { besk::WINCLAL(kind); }, kSelect, {"RSO:CODACCIDENTE"});
    const rt::WindowId window = WindowOf(thread);
    EXPECT_EQ(Caption(window), k.caption);
    EXPECT_EQ(Rows(window, k.cells), k.rows) << "by type, then state; the report counts each group";
    ASSERT_TRUE(driver_.choose_item(window, "?Orden", "Por Estado y Tipo de Soporte"));
    // Ordering by state and then type gives the same sequence for this data, since CON in state 1
    // still precedes ERR in state 1 and state 2 comes last. Row 3 is therefore request 3 in either
    // order.
    EXPECT_EQ(Rows(window, k.cells).back(), k.rows.back());
    ASSERT_TRUE(driver_.choose_row(window, "?List", 3));
    ASSERT_TRUE(driver_.press(window, "?Select"));
    const Outcome outcome = Finished(thread);
    EXPECT_EQ(outcome.response, kd70::kRequestCompleted);
    EXPECT_EQ(outcome.buffer.at("RSO:CODACCIDENTE"), "3");
  }
}

// A kind that is neither of the two known ones must produce one message quoting it, open no window
// and answer as cancelled.
TEST_P(ClassifiedTest, UnknownKindIsToldAndOpensNothing) {
  // The answer is queued before the launch, because the message can appear as soon as the
  // procedure runs.
  driver_.answer_next_message(rt::kButtonOk);
  const auto thread = Launch([] { besk::WINCLAL("X"); }, kSelect);
  EXPECT_EQ(Finished(thread).response, kd70::kRequestCancelled);
  const auto messages = driver_.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("\"X\""), std::string::npos) << messages[0].text;
  EXPECT_TRUE(driver_.open_windows().empty());
}

// A plain TEST with its own driver, since the fixture would bring a working database. The folder
// in the path does not exist, so opening the table must fail, and the lookup must report it once
// and cancel.
TEST(SiblingOpenFailure, UnreachableDatabaseIsToldAndTheLookupAnswersCancelled) {
  const std::string previous = sqldb::database();
  sqldb::set_database("/nonexistent-zorva-folder/zorva.db");
  rt::HeadlessDriver driver;
  driver.answer_next_message(rt::kButtonOk);
  // Starts at -1 so that a procedure that never returned cannot pass for one that answered. It is
  // atomic because the launched thread writes it and this one reads it.
  std::atomic<int> response{-1};
  const auto thread = driver.start([&response] {
    kd70::GlobalRequest = kSelect;
    pex::SLCEMP();
    // Copied on the launched thread, right after the procedure returns, so that this test's own
    // thread need not read the global.
    response = kd70::GlobalResponse;
  });
  // An ASSERT here would leave the test on failure before the previous database is put back, and
  // later tests would inherit the unreachable one.
  EXPECT_TRUE(driver.wait_thread_end(thread));
  sqldb::set_database(previous);
  EXPECT_EQ(response, kd70::kRequestCancelled);
  const auto messages = driver.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("No se puede abrir la tabla EMP"), std::string::npos)
      << messages[0].text;
  EXPECT_EQ(messages[0].caption, "Pex:SlcEMP");
}

// Parameterized tests run only through an instantiation, so a new fixture needs its own line here.
ZORVA_ON_BOTH_ENGINES(LookupTest);
ZORVA_ON_BOTH_ENGINES(ContactsTest);
ZORVA_ON_BOTH_ENGINES(ClassifiedTest);

}  // namespace
}  // namespace siblings_test
