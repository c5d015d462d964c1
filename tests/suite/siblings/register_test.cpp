// The Brw... procedures register their table's rows through the update form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/kd70/globals.h"
#include "suite/siblings/besk/besk.h"
#include "suite/siblings/crola/crola.h"
#include "suite/siblings/fando/fando.h"
#include "suite/siblings/hurna/hurna.h"
#include "suite/siblings/mirt/mirt.h"
#include "tests/suite/siblings/sibling_fixture.h"

namespace siblings_test {
namespace {

// The helpers add no state of their own: the driver, the connection and the stored outcomes all
// belong to SiblingTest.
class RegisterTest : public SiblingTest {
 protected:
  // Folds each TSP row into one string such as "ERR:Error:doc". The ORDER BY matters because the
  // tests compare whole vectors, and the result should not depend on insertion order.
  std::vector<std::string> SupportTypes() {
    return Column(
        "SELECT COD_SOPORTE || ':' || DESCRIPCION || ':' || SUFIJO FROM TSP ORDER BY COD_SOPORTE");
  }

  // The form the browse opened on its thread, once it is the latest window.
  rt::WindowId FormOver(rt::ThreadNumber thread, rt::WindowId browse) {
    // The check is not fatal. If no form opened, the browse's own id is returned and the caller's
    // next driver call goes to the browse, so the failure recorded here is the one to read first.
    const rt::WindowId form = WindowOf(thread);
    EXPECT_NE(form, browse) << "the update form opened";
    return form;
  }
};

// One browse stays open on one thread for all three updates, and each step relies on the rows and
// the highlight the step before left behind. Moving a block changes what the later ones act on.
TEST_P(RegisterTest, InsertChangeAndDeleteThroughTheForm) {
  Run("INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES ('ERR', 'Error', 'doc')");
  const auto thread = Launch(&mirt::BRWTSP, 0);
  const rt::WindowId browse = WindowOf(thread);
  EXPECT_EQ(Caption(browse), "Tipos de Soporte");

  ASSERT_TRUE(driver_.press(browse, "?Insert"));
  rt::WindowId form = FormOver(thread, browse);
  EXPECT_EQ(Caption(form), "Actualización de Tipos de Soporte");
  ASSERT_TRUE(driver_.type(form, "?TSP:COD_SOPORTE", "RED"));
  ASSERT_TRUE(driver_.type(form, "?TSP:DESCRIPCION", "Redes"));
  ASSERT_TRUE(driver_.type(form, "?TSP:SUFIJO", "txt"));
  ASSERT_TRUE(driver_.press(form, "?OK"));
  // The table and the list are read only once the form is closed, so the checks see the result of
  // the save and not a state halfway through it.
  ASSERT_TRUE(driver_.wait_closed(form));
  EXPECT_EQ(SupportTypes(), (std::vector<std::string>{"ERR:Error:doc", "RED:Redes:txt"}));
  EXPECT_EQ(Rows(browse), (std::vector<std::string>{"ERR|Error|doc", "RED|Redes|txt"}));
  // Rows are counted from 1 here: with ERR first and RED second, the row just saved is number 2.
  EXPECT_EQ(SelectedRow(browse), 2) << "the saved row is highlighted";

  // No row is chosen first. Change acts on the highlight that the insert left on RED, which the
  // "Redes" text in the form confirms.
  ASSERT_TRUE(driver_.press(browse, "?Change"));
  form = FormOver(thread, browse);
  EXPECT_EQ(driver_.control(form, "?TSP:DESCRIPCION")->text, "Redes");
  ASSERT_TRUE(driver_.type(form, "?TSP:DESCRIPCION", "Redes y comunicaciones"));
  ASSERT_TRUE(driver_.press(form, "?OK"));
  ASSERT_TRUE(driver_.wait_closed(form));
  EXPECT_EQ(SupportTypes(),
            (std::vector<std::string>{"ERR:Error:doc", "RED:Redes y comunicaciones:txt"}));

  // Moves the highlight from RED to row 1, ERR, so that the delete removes the older row and the
  // edited one must survive.
  ASSERT_TRUE(driver_.choose_row(browse, "?List", 1));
  ASSERT_TRUE(driver_.press(browse, "?Delete"));
  form = FormOver(thread, browse);
  // The Yes is set up before OK is pressed, so that it is already waiting when a message comes up
  // during the press.
  driver_.answer_next_message(rt::kButtonYes);
  ASSERT_TRUE(driver_.press(form, "?OK"));
  ASSERT_TRUE(driver_.wait_closed(form));
  EXPECT_EQ(SupportTypes(), (std::vector<std::string>{"RED:Redes y comunicaciones:txt"}));
  EXPECT_EQ(Rows(browse), (std::vector<std::string>{"RED|Redes y comunicaciones|txt"}));

  ASSERT_TRUE(driver_.press(browse, "?Close"));
  // Leaving the browse without selecting counts as cancelled, even though rows were inserted,
  // changed and deleted in the meantime.
  EXPECT_EQ(Finished(thread).response, kd70::kRequestCancelled);
}

TEST_P(RegisterTest, RowInsertedWhileSelectingCanBeChosenAtOnce) {
  // M5 is there beforehand so that the new M1 has to sort above it. Its NULL date also shows how
  // an empty cell is listed.
  Run("INSERT INTO MDF (CODMDF, IDAPLICATIVO, DESCRIPCION, FECHA, IDFUNCIONARIO, ESTADO) VALUES "
      "('M5', 'NR', 'Cinco', NULL, '', 'P')");
  // The label asks Launch to copy MDF:CODMDF out of the record buffer once the procedure returns.
  // That copy is how the chosen code reaches the test.
  const auto thread = Launch(&fando::BRWMDF, kd70::kSelectRecord, {"MDF:CODMDF"});
  const rt::WindowId browse = WindowOf(thread);
  ASSERT_TRUE(driver_.press(browse, "?Insert"));
  const rt::WindowId form = FormOver(thread, browse);
  ASSERT_TRUE(driver_.type(form, "?MDF:CODMDF", "M1"));
  ASSERT_TRUE(driver_.type(form, "?MDF:IDAPLICATIVO", "FC"));
  ASSERT_TRUE(driver_.type(form, "?MDF:FECHA", "03/02/2026"));
  ASSERT_TRUE(driver_.press(form, "?OK"));
  ASSERT_TRUE(driver_.wait_closed(form));
  // Only three cells are compared. M5 has no date, so its third cell is empty and the joined text
  // ends in a bar: "M5|NR|".
  EXPECT_EQ(Rows(browse, 3), (std::vector<std::string>{"M1|FC|03/02/2026", "M5|NR|"}));
  EXPECT_EQ(SelectedRow(browse), 1);
  // Select is pressed without choosing a row, so it must take the highlighted one. That is the
  // inserted M1 at row 1, and its code is then expected in the buffer.
  ASSERT_TRUE(driver_.press(browse, "?Select"));
  const Outcome outcome = Finished(thread);
  EXPECT_EQ(outcome.response, kd70::kRequestCompleted);
  EXPECT_EQ(outcome.buffer.at("MDF:CODMDF"), "M1");
}

// A refused insert must cost the user nothing: one message, the form still open with its entries,
// and after Cancel the table exactly as it was.
TEST_P(RegisterTest, DuplicateCodeIsToldAndTheFormStaysOpen) {
  Run("INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES ('ERR', 'Error', 'doc')");
  const auto thread = Launch(&mirt::BRWTSP, 0);
  const rt::WindowId browse = WindowOf(thread);
  ASSERT_TRUE(driver_.press(browse, "?Insert"));
  const rt::WindowId form = FormOver(thread, browse);
  ASSERT_TRUE(driver_.type(form, "?TSP:COD_SOPORTE", "ERR"));
  ASSERT_TRUE(driver_.type(form, "?TSP:DESCRIPCION", "Otro"));
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(form, "?OK"));
  const auto messages = driver_.messages();
  // The size check is fatal because the next line reads messages[0], which would be out of bounds
  // on an empty list.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "Mirt:BrwTSP") << "the message names the procedure";
  EXPECT_TRUE(driver_.window(form)->open);
  ASSERT_TRUE(driver_.press(form, "?Cancel"));
  ASSERT_TRUE(driver_.wait_closed(form));
  EXPECT_EQ(SupportTypes(), (std::vector<std::string>{"ERR:Error:doc"}));
  ASSERT_TRUE(driver_.close_window(browse));
  EXPECT_EQ(Finished(thread).response, kd70::kRequestCancelled);
}

TEST_P(RegisterTest, AdministratorChangesAUserVariable) {
  Run("INSERT INTO VSV (NOMBRE, DESCRIPCION, TIPO, VALOR) VALUES "
      "('VSO:pathDocto', 'Carpeta de documentos', 'Alfanumerica', '/srv/doc'), "
      "('VSO:TPEMPLEADOS', 'Tipo de empleados', 'Alfanumerica', 'EMPLEADO')");
  const auto thread = Launch(&hurna::BRWVSV, 0);
  const rt::WindowId browse = WindowOf(thread);
  EXPECT_EQ(Caption(browse), "Variables Generales de Usuario");
  // The rows come back in the opposite order to the insert: after "VSO:", an uppercase T sorts
  // before a lowercase p. Both engines must give this case-sensitive order.
  EXPECT_EQ(Rows(browse, 2),
            (std::vector<std::string>{"VSO:TPEMPLEADOS|EMPLEADO", "VSO:pathDocto|/srv/doc"}));
  // Opening the row itself has to lead to the same update form that the Change button gives.
  ASSERT_TRUE(driver_.open_row(browse, "?List", 1));
  const rt::WindowId form = FormOver(thread, browse);
  EXPECT_EQ(driver_.control(form, "?VSV:VALOR")->text, "EMPLEADO");
  ASSERT_TRUE(driver_.type(form, "?VSV:VALOR", "FUNCIONARIO"));
  ASSERT_TRUE(driver_.press(form, "?OK"));
  ASSERT_TRUE(driver_.wait_closed(form));
  EXPECT_EQ(Column("SELECT VALOR FROM VSV WHERE NOMBRE = 'VSO:TPEMPLEADOS'"),
            std::vector<std::string>{"FUNCIONARIO"});
  // The value is checked twice, in the table above and in the browse here, since a save that did
  // not refresh the list would pass the first check alone.
  EXPECT_EQ(Rows(browse, 2).front(), "VSO:TPEMPLEADOS|FUNCIONARIO");
  ASSERT_TRUE(driver_.close_window(browse));
  EXPECT_EQ(Finished(thread).response, kd70::kRequestCancelled);
}

// Here one browse opens another on the same thread, so WindowOf gives a different window as the
// test goes on: the table list, then the chosen browse, then the list again.
TEST_P(RegisterTest, ReferenceTablesOpenTheChosenTablesBrowse) {
  Run("INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES ('ERR', 'Error', 'doc')");
  const auto thread = Launch(&besk::WINTBL, 0);
  const rt::WindowId tables = WindowOf(thread);
  EXPECT_EQ(Caption(tables), "Tablas de Referencia");
  const auto names = Rows(tables, 1);
  // Stops the test before front() is called on an empty vector, which would be undefined
  // behaviour.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "Tipos de Soporte");
  ASSERT_TRUE(driver_.open_row(tables, "?List", 1));
  const rt::WindowId browse = WindowOf(thread);
  ASSERT_NE(browse, tables);
  EXPECT_EQ(Caption(browse), "Tipos de Soporte");
  EXPECT_EQ(Rows(browse), std::vector<std::string>{"ERR|Error|doc"});
  ASSERT_TRUE(driver_.close_window(browse));
  ASSERT_TRUE(driver_.wait_closed(browse));
  // With the inner browse closed, the table list is the thread's current window again and can be
  // closed in its turn.
  EXPECT_EQ(WindowOf(thread), tables);
  ASSERT_TRUE(driver_.press(tables, "?Close"));
  EXPECT_EQ(Finished(thread).response, kd70::kRequestCancelled);
}

// A register form's entries come from the dictionary; a number field's entry
// (@n10) is one character short of the widest value the field holds.
TEST_P(RegisterTest, AFieldNobodyTouchedIsSavedWholeAndAnyValueCanBeTyped) {
  // One pass of the loop: which control is typed into, what is typed, and the row expected
  // afterwards.
  struct Case {
    const char* name;
    const char* typed_control;
    const char* typed;
    std::string stored;  // PPT:DESCRIPCION and PPT:VALOR
  };
  // Both numbers take 11 characters, one more than the entry. The first case leaves -1500000000
  // untouched and expects it back with no digit lost; the second types the lowest 32-bit integer
  // over it.
  const std::vector<Case> cases = {
      {"only the description changed", "?PPT:DESCRIPCION", "Renovación anual",
       "Renovación anual|-1500000000"},
      {"the widest value typed", "?PPT:VALOR", "-2147483648", "Licencias|-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the table gives each pass a single row, so row 1 is P1 and the query below returns
    // exactly one string.
    Run("DELETE FROM PPT");
    Run("INSERT INTO PPT (CODPPT, IDTERCERO, DESCRIPCION, FECHA, VALOR) VALUES ('P1', 'C15', "
        "'Licencias', '2026-11-30', -1500000000)");
    const auto thread = Launch(&crola::BRWPPT, 0);
    const rt::WindowId browse = WindowOf(thread);
    ASSERT_TRUE(driver_.choose_row(browse, "?List", 1));
    ASSERT_TRUE(driver_.press(browse, "?Change"));
    const rt::WindowId form = FormOver(thread, browse);
    EXPECT_EQ(driver_.control(form, "?PPT:VALOR")->text, "-1500000000") << "shown whole";
    ASSERT_TRUE(driver_.type(form, c.typed_control, c.typed));
    ASSERT_TRUE(driver_.press(form, "?OK"));
    ASSERT_TRUE(driver_.wait_closed(form));
    EXPECT_TRUE(driver_.messages().empty());
    // The number is cast to text so that it can be joined to the description. Twelve characters
    // leave room for the 11 of -2147483648.
    EXPECT_EQ(Column("SELECT DESCRIPCION || '|' || CAST(VALOR AS VARCHAR(12)) FROM PPT"),
              std::vector<std::string>{c.stored});
    ASSERT_TRUE(driver_.press(browse, "?Close"));
    // Waits for the thread to end before the next pass deletes the row its browse was showing.
    Finished(thread);
  }
}

ZORVA_ON_BOTH_ENGINES(RegisterTest);

}  // namespace
}  // namespace siblings_test
