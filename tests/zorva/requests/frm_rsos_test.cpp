/*
 * Drives the response form without a screen over a scratch database and checks what it shows,
 * saves, asks and refuses. A test typically stores its rows, lets Open start the form on a thread
 * of its own, types and presses through driver_, then reads the tables back with Query. Answers to
 * message, file, menu and stop boxes are queued before the step that raises the box. The fixture's
 * thread_ holds only the thread started last, and TearDown waits for it unless it is 0, so a test
 * that waits for that thread itself must reset it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/appkit/edit_in_place.h"
#include "platform/runtime/current_dir.h"
#include "suite/drav/user_variable.h"
#include "tests/zorva/requests/checks_elsewhere.h"
#include "tests/zorva/requests/frm_rsos_fixture.h"
#include "zorva/requests/frm_rsos_numbering.h"

namespace frm_rsos_test {
namespace {

// One opening of the form: the numbers stored beforehand and the number a new response must then
// get, kept as text because both the entry and Query give text.
struct NumberingCase {
  std::vector<int> present;  // responses of request 125 already stored
  std::string expected;
};

class FrmRsosNumbering : public FrmRsosTest {};

// The next number is one more than the highest present, whatever the gaps;
// another request's responses do not count.
TEST_P(FrmRsosNumbering, NewResponseTakesOneMoreThanTheHighestOfItsRequest) {
  // Request 126 holds a 9 throughout. If the form ignored the request when numbering, both cases
  // would show 10.
  add_response(126, 9);
  // With 1, 2 and 5 present the highest plus one is 6; counting the rows would give 4 and filling
  // the first gap would give 3. With nothing stored the numbering starts at 1.
  const std::vector<NumberingCase> cases = {{{}, "1"}, {{1, 2, 5}, "6"}};
  for (const NumberingCase& numbering : cases) {
    SCOPED_TRACE("expected " + numbering.expected);
    // The first pass saves response 1 through the form and the second stores a 1 of its own, so
    // request 125 is emptied before each case. The row of request 126 must stay.
    run("DELETE FROM RSOS WHERE CODACCIDENTE = 125", {});
    for (int number : numbering.present) {
      add_response(kRequest, number);
    }
    const rt::WindowId window = Open(appkit::request::kInsert);
    ASSERT_NE(window, 0);
    EXPECT_EQ(Text(window, ui::kCns), numbering.expected);
    // Saving shows that the number on display is the one written. It also ends the form's thread,
    // which leaves thread_ free for the next pass.
    Accept(window);
    EXPECT_EQ(Query("SELECT MAX(CNS) FROM RSOS WHERE CODACCIDENTE = 125"),
              std::vector<std::string>{numbering.expected});
  }
}

TEST_P(FrmRsosNumbering, RefusedStatementGoesToTheClipboardAndTheStopBox) {
  // With CNS renamed, the form's read of the responses ordered by RSOS.CNS names a column that is
  // gone, so the database refuses it.
  exec("ALTER TABLE RSOS RENAME COLUMN CNS TO CNS_ANTES");
  // The stop box comes up while the form is still opening, so its answer has to be waiting before
  // the thread starts.
  driver_.answer_next_stop(rt::StopChoice::kGoOn);
  // Open cannot serve here: it waits for a window and fails the test when none appears. The thread
  // is therefore started by hand with the same buffer and request that Open would set.
  const zorva_export_function form = FormExport();
  ASSERT_NE(form, nullptr);
  const kd70::RsoRecord rso = request_;
  thread_ = driver_.start([form, rso] {
    kd70::RSO = rso;
    zorva::GlobalRequests().SetRequest(appkit::request::kInsert);
    form();
  });
  ASSERT_TRUE(driver_.wait_thread_end(thread_));
  // The thread has already been waited for, and TearDown would otherwise wait for it a second
  // time.
  thread_ = 0;
  // The text must match to the character, including the two spaces on either side of WHERE,
  // because the clipboard is compared whole.
  const std::string statement =
      "SELECT * FROM RSOS  WHERE  RSOS.CODACCIDENTE = 125 ORDER BY RSOS.CNS";
  EXPECT_EQ(driver_.clipboard(), std::vector<std::string>{statement});
  std::vector<std::string> stops;
  // The driver records every kind of dialog in one list, so the stop boxes are picked out by type
  // before they are counted.
  for (const rt::ShownDialog& shown : driver_.dialogs()) {
    if (const auto* stop = std::get_if<rt::StopBoxRequest>(&shown.dialog)) {
      stops.push_back(stop->text);
    }
  }
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_NE(stops[0].find(" RSOS "), std::string::npos) << stops[0];
  // The box ends with the same statement that went to the clipboard, so the two cannot drift apart
  // unnoticed.
  EXPECT_TRUE(stops[0].ends_with(" " + statement)) << stops[0];
  EXPECT_TRUE(driver_.open_windows().empty());  // the form does not open
}

// Two forms primed at once draw the same number, without a lock; the later
// save is refused as a duplicate (no write conflict: it is a new row) and
// keeps its form as typed.
TEST_P(FrmRsosNumbering, TwoFormsPrimedAtOnceDrawOneNumberAndTheLaterSaveIsRefused) {
  const rt::WindowId first = Open(appkit::request::kInsert);
  // The second Open overwrites thread_, so the first form's thread number is kept here to be
  // waited for later.
  const rt::ThreadNumber first_thread = thread_;
  const rt::WindowId second = Open(appkit::request::kInsert);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  EXPECT_EQ(Text(first, ui::kCns), "1");
  EXPECT_EQ(Text(second, ui::kCns), "1");
  // Accept would wait for thread_, which is now the second form's thread, and would hang on the
  // wrong form. The first form is pressed and waited for by its own number.
  ASSERT_TRUE(driver_.press(first, ui::kOk));
  ASSERT_TRUE(driver_.wait_thread_end(first_thread));
  // A value typed before the refused save makes it visible afterwards that the form was neither
  // closed nor filled again.
  ASSERT_TRUE(driver_.type(second, ui::kTiempo, "45"));
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(second, ui::kOk));
  const auto messages = driver_.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find(data::message_of(data::ErrorCode::kDuplicateKey)),
            std::string::npos)
      << messages[0].text;
  EXPECT_TRUE(driver_.window(second)->open);
  EXPECT_EQ(Text(second, ui::kTiempo), "45");
  // One row remains, the first form's. The second form is still open at this point, and TearDown
  // closes it and waits for its thread.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RSOS WHERE CODACCIDENTE = 125"),
            std::vector<std::string>{"1"});
}

ZORVA_ON_BOTH_ENGINES(FrmRsosNumbering);

class FrmRsosNewResponse : public FrmRsosTest {};

TEST_P(FrmRsosNewResponse, StartsWaitingForTheDeskDirectTodayWithTheReviewerAsSolver) {
  const rt::WindowId window = Open(appkit::request::kInsert);
  ASSERT_NE(window, 0);
  auto mirrored = driver_.window(window);
  ASSERT_TRUE(mirrored) << mirrored.error();
  EXPECT_EQ(mirrored->state.caption, "Registro de  Respuestas");
  EXPECT_EQ(mirrored->state.status_texts.at(1), "Record Will Be Added");
  EXPECT_EQ(State(window, ui::kIndDefintiva).choice, 3);  // "3-Korvex"
  EXPECT_EQ(State(window, ui::kTpSolucion).choice, 1);    // "Directa"
  // Date and time come from the clock SetUp fixes at 2026-12-22 9:45:30, so the expected texts do
  // not depend on the day of the run.
  EXPECT_EQ(Text(window, ui::kFecSol), "22.12.2026");
  EXPECT_EQ(Text(window, ui::kHoraSolucion), "9:45:30");
  EXPECT_EQ(Text(window, ui::kIdFuncionario), "E07");
  EXPECT_EQ(Text(window, ui::kNmbSol), "Rojas Marta");
  // The name begins with the fixture's DocumentPath, goes on with request 125 and solver E07, and
  // ends in the suffix "doc" of support type SOP. The 1 before the suffix agrees with the number
  // of this first response.
  EXPECT_EQ(Text(window, ui::kCodDocto), ".\\125E071.doc");
  for (const char* control : {ui::kCodMdfPrompt, ui::kCodMdf, ui::kButton7}) {
    EXPECT_TRUE(State(window, control).hidden) << control;
  }
  ASSERT_TRUE(driver_.type(window, ui::kTiempo, "30"));
  ASSERT_TRUE(driver_.check(window, ui::kPrivado, true));
  Accept(window);
  // Joining the columns lets one comparison cover the whole row. A NULL in any of them would make
  // the joined value NULL, so a field that was not saved fails the test too. The numeric columns
  // are cast to text for the joining.
  EXPECT_EQ(Query("SELECT IDFUNCIONARIO || '|' || TPSOLUCION || '|' || INDDEFINTIVA || '|' || "
                  "CODDOCTO || '|' || CAST(TIEMPO AS VARCHAR(10)) || '|' || "
                  "CAST(PRIVADO AS VARCHAR(3)) FROM RSOS WHERE CODACCIDENTE = 125 AND CNS = 1"),
            std::vector<std::string>{"E07|Directa|3|.\\125E071.doc|30|1"});
}

TEST_P(FrmRsosNewResponse, BlankReviewerLeavesTheDocumentUnnamed) {
  // Open copies request_ when it starts the thread, so a change to the request must come before
  // it. The reviewer is the source of both the solver and the document name, hence both entries
  // stay empty.
  request_.REVISOR.clear();
  const rt::WindowId window = Open(appkit::request::kInsert);
  ASSERT_NE(window, 0);
  EXPECT_EQ(Text(window, ui::kIdFuncionario), "");
  EXPECT_EQ(Text(window, ui::kCodDocto), "");
}

// Modifications and proposals need their code; a direct solution hides it
// but keeps what was typed.
TEST_P(FrmRsosNewResponse, SolutionTypeShowsAndRequiresTheCode) {
  run("INSERT INTO MDF (CODMDF, IDAPLICATIVO, DESCRIPCION) VALUES ('M1', 'NR', 'Cambio')", {});
  const rt::WindowId window = Open(appkit::request::kInsert);
  ASSERT_NE(window, 0);
  // The form starts on the direct solution, so the first pass checks the step from hidden to
  // shown, and the second checks that the other type keeps the code shown and required.
  for (const char* type : {"Modificacion", "Propuesta"}) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(driver_.choose_item(window, ui::kTpSolucion, type));
    for (const char* control : {ui::kCodMdfPrompt, ui::kCodMdf, ui::kButton7}) {
      EXPECT_FALSE(State(window, control).hidden) << control;
    }
    EXPECT_TRUE(State(window, ui::kCodMdf).required);
  }
  // The loop ends on Propuesta. M1 is stored as a modification and not as a proposal, so the type
  // has to go back before the code is typed, or it would not be found.
  ASSERT_TRUE(driver_.choose_item(window, ui::kTpSolucion, "Modificacion"));
  ASSERT_TRUE(driver_.type(window, ui::kCodMdf, "M1"));
  EXPECT_EQ(driver_.open_windows().size(), 1u);  // found: no lookup
  ASSERT_TRUE(driver_.choose_item(window, ui::kTpSolucion, "Directa"));
  for (const char* control : {ui::kCodMdfPrompt, ui::kCodMdf, ui::kButton7}) {
    EXPECT_TRUE(State(window, control).hidden) << control;
  }
  EXPECT_FALSE(State(window, ui::kCodMdf).required);
  Accept(window);
  // The code is saved although its entry is hidden: changing the type back to Directa neither
  // clears M1 nor leaves it out of the row.
  EXPECT_EQ(Query("SELECT TPSOLUCION || '|' || CODMDF FROM RSOS WHERE CODACCIDENTE = 125"),
            std::vector<std::string>{"Directa|M1"});
}

// A modification left blank stops the save with a message that names the
// field by its prompt; the cursor waits in it and nothing is written.
TEST_P(FrmRsosNewResponse, ABlankModificationIsNamedAndStopsTheSave) {
  const rt::WindowId window = Open(appkit::request::kInsert);
  ASSERT_NE(window, 0);
  ASSERT_TRUE(driver_.choose_item(window, ui::kTpSolucion, "Modificacion"));
  ASSERT_TRUE(driver_.type(window, ui::kTiempo, "20"));
  // The queued answer dismisses the message, so the press can return and the form can be examined
  // after the refusal.
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(window, ui::kOk));
  ASSERT_FALSE(driver_.messages().empty());
  EXPECT_EQ(driver_.messages().back().text,
            "Falta «Modificación»: es un dato obligatorio; escríbalo o elíjalo antes de aceptar.");
  EXPECT_EQ(driver_.messages().back().caption, "Registro de  Respuestas");
  const auto shown = driver_.window(window);
  ASSERT_TRUE(shown && shown->open);
  // The focus is held as a control's identity and not its name, so the window's own lookup by name
  // supplies the value to compare.
  EXPECT_EQ(shown->state.focus, shown->control(ui::kCodMdf));
  EXPECT_TRUE(Query("SELECT CNS FROM RSOS WHERE CODACCIDENTE = 125").empty());
}

TEST_P(FrmRsosNewResponse, ProposalCodeIsLookedUpOnlyWhenUnknown) {
  run("INSERT INTO PPT (CODPPT, IDTERCERO, DESCRIPCION) VALUES ('P1', 'C1', 'Propuesta uno')", {});
  const rt::WindowId window = Open(appkit::request::kInsert);
  ASSERT_NE(window, 0);
  ASSERT_TRUE(driver_.choose_item(window, ui::kTpSolucion, "Propuesta"));
  ASSERT_TRUE(driver_.type(window, ui::kCodMdf, "P1"));
  EXPECT_EQ(driver_.open_windows().size(), 1u);
  EXPECT_EQ(Text(window, ui::kCodMdf), "P1");

  // P9 is not in the proposals, so typing it opens a second window over the form. The driver lists
  // the newest window last, which is why back() is the lookup.
  ASSERT_TRUE(driver_.type(window, ui::kCodMdf, "P9"));
  const std::vector<rt::WindowId> open = driver_.open_windows();
  ASSERT_EQ(open.size(), 2u);  // the proposals lookup
  ASSERT_TRUE(driver_.close_window(open.back()));
  // Closing the lookup hands control back to the form's thread, so text and focus are read only
  // once the form has finished with it.
  ASSERT_TRUE(driver_.wait_idle(window));
  EXPECT_EQ(Text(window, ui::kCodMdf), "P9");  // kept as typed
  auto mirrored = driver_.window(window);
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->state.focus, mirrored->control(ui::kCodMdf));
}

// The name built at priming stays with a later solver; an unknown code asks
// the employees' lookup and, cancelled, leaves the cursor in the field.
TEST_P(FrmRsosNewResponse, SolverIsCheckedAndKeepsThePrimedDocument) {
  run("INSERT INTO EMP (IDEMPLEADO, APELLIDO, NOMBRE) VALUES ('E08', 'Vega', 'Luis')", {});
  const rt::WindowId window = Open(appkit::request::kInsert);
  ASSERT_NE(window, 0);
  ASSERT_TRUE(driver_.type(window, ui::kIdFuncionario, "E08"));
  EXPECT_EQ(driver_.open_windows().size(), 1u);
  EXPECT_EQ(Text(window, ui::kNmbSol), "Vega Luis");
  // The solver is now E08, yet the name still carries E07: a solver that passes the check does not
  // rename the document given at priming.
  EXPECT_EQ(Text(window, ui::kCodDocto), ".\\125E071.doc");

  ASSERT_TRUE(driver_.type(window, ui::kIdFuncionario, "X99"));
  const std::vector<rt::WindowId> open = driver_.open_windows();
  ASSERT_EQ(open.size(), 2u);  // the employees' lookup
  ASSERT_TRUE(driver_.close_window(open.back()));
  ASSERT_TRUE(driver_.wait_idle(window));
  auto mirrored = driver_.window(window);
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->state.focus, mirrored->control(ui::kIdFuncionario));
  // The cancelled lookup brings no new employee, so the name beside the code is still that of the
  // last solver found, although the code typed was X99.
  EXPECT_EQ(Text(window, ui::kNmbSol), "Vega Luis");
}

// With staff members as the desk's staff, the solver is one of them and an
// unknown code asks their lookup.
TEST_P(FrmRsosNewResponse, StaffMembersSolveWhenTheSettingSaysSo) {
  drav::LEERVSV("VSO:TPEMPLEADOS", 0, "prueba", "Alfanumerica", "funcionario");
  run("INSERT INTO FUN (IDFUNCIONARIO, IDDEPENDENCIA, APELLIDOS, NOMBRES) VALUES (?, ?, ?, ?)",
      {"F01", "SOPORTE", "Duarte", "Ana"});
  // F01 exists only among the staff members, so showing "Duarte Ana" proves that the name was read
  // from there and not from the employees.
  request_.REVISOR = "F01";
  const rt::WindowId window = Open(appkit::request::kInsert);
  ASSERT_NE(window, 0);
  EXPECT_EQ(Text(window, ui::kNmbSol), "Duarte Ana");
  ASSERT_TRUE(driver_.type(window, ui::kIdFuncionario, "E07"));  // an employee, not staff
  // SetUp stores E07 as an employee, so a lookup appearing here means that employees no longer
  // count. It is left open: TearDown closes the newest window first.
  EXPECT_EQ(driver_.open_windows().size(), 2u);
}

// The history key puts back a field of the last response this form saved.
TEST_P(FrmRsosNewResponse, HistoryKeyRepeatsTheLastSavedResponsesField) {
  rt::WindowId window = Open(appkit::request::kInsert);
  ASSERT_NE(window, 0);
  ASSERT_TRUE(driver_.type(window, ui::kTiempo, "45"));
  ASSERT_TRUE(driver_.type(window, ui::kConclusion, "Reinstalado"));
  Accept(window);
  // The first form's thread has ended, so what the key brings back must outlive the thread that
  // saved it. SetUp forgets all history, which leaves this one save as the only source.
  window = Open(appkit::request::kInsert);
  ASSERT_NE(window, 0);
  EXPECT_EQ(Text(window, ui::kCns), "2");
  ASSERT_TRUE(driver_.press_key(window, 734, ui::kTiempo));
  ASSERT_TRUE(driver_.press_key(window, 734, ui::kConclusion));
  EXPECT_EQ(Text(window, ui::kTiempo), "45");
  EXPECT_EQ(Text(window, ui::kConclusion), "Reinstalado");
  // The remembered response had number 1. Had the key put back the whole record, the new number 2
  // would be lost.
  EXPECT_EQ(Text(window, ui::kCns), "2");  // only the fields asked for
}

// A typed document gives way to the automatic name at the next solver
// choice; one chosen in the dialog stays, and the current folder comes back.
TEST_P(FrmRsosNewResponse, ChosenDocumentSurvivesASolverChoiceATypedOneDoesNot) {
  run("INSERT INTO EMP (IDEMPLEADO, APELLIDO, NOMBRE) VALUES ('E08', 'Vega', 'Luis')", {});
  const rt::WindowId window = Open(appkit::request::kInsert);
  ASSERT_NE(window, 0);
  ASSERT_TRUE(driver_.type(window, ui::kCodDocto, "a mano.doc"));
  ASSERT_TRUE(driver_.type(window, ui::kIdFuncionario, "E08"));
  // The typed name is replaced by one built for E08, where a name left from priming would have
  // stayed as it was.
  EXPECT_EQ(Text(window, ui::kCodDocto), ".\\125E081.doc");

  // The file chosen next lies in another folder, so the folder is noted first to show that the
  // dialog did not leave the program there.
  const std::string folder = rt::current_directory();
  driver_.answer_next_file(std::string("/srv/soporte/informe.odt"));
  ASSERT_TRUE(driver_.press(window, ui::kLookupFile));
  EXPECT_EQ(rt::current_directory(), folder);
  // This solver choice would have rebuilt a typed name as it did for E08 above; the path from the
  // dialog must come through it unchanged.
  ASSERT_TRUE(driver_.type(window, ui::kIdFuncionario, "E07"));
  EXPECT_EQ(Text(window, ui::kCodDocto), "/srv/soporte/informe.odt");
  std::vector<rt::FileDialogRequest> asked;
  for (const rt::ShownDialog& shown : driver_.dialogs()) {
    if (const auto* file = std::get_if<rt::FileDialogRequest>(&shown.dialog)) {
      asked.push_back(*file);
    }
  }
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Buscar Archivo");
  EXPECT_EQ(asked[0].filters, (std::vector<rt::FileFilter>{{"All Files", "*.*"}}));
}

ZORVA_ON_BOTH_ENGINES(FrmRsosNewResponse);

class FrmRsosExisting : public FrmRsosTest {};

TEST_P(FrmRsosExisting, ViewOnlyClosesWithoutSavingOrAddingAttachments) {
  add_response(kRequest, 1);
  const rt::WindowId window = Open(appkit::request::kView, 1);
  ASSERT_NE(window, 0);
  auto mirrored = driver_.window(window);
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->state.status_texts.at(1), "View Record");
  EXPECT_EQ(Text(window, ui::kCns), "1");
  // The press itself succeeds, but in a view it must not start a row, so the list stays empty and
  // RSOA is still empty at the end.
  ASSERT_TRUE(driver_.press(window, ui::kInsert));
  EXPECT_TRUE(Column(window, 1).empty());
  ASSERT_TRUE(driver_.type(window, ui::kTiempo, "99"));
  Accept(window);
  // add_response stored 15 minutes. The 99 was typed into the entry, yet OK closes the view
  // without writing it.
  EXPECT_EQ(Query("SELECT CAST(TIEMPO AS VARCHAR(10)) FROM RSOS"), std::vector<std::string>{"15"});
  EXPECT_EQ(Query("SELECT ARCHIVO FROM RSOA"), std::vector<std::string>{});
}

TEST_P(FrmRsosExisting, AttachmentsBelongToTheirOwnResponse) {
  add_response(kRequest, 1);
  add_response(kRequest, 2);
  add_attachment(kRequest, 1, "uno.txt");
  add_attachment(kRequest, 2, "dos.txt");
  // This attachment shares the response number 2 but belongs to request 126, while uno.txt shares
  // the request but not the number. The list must match on both to show dos.txt alone.
  add_attachment(126, 2, "otro.txt");
  const rt::WindowId window = Open(appkit::request::kChange, 2);
  ASSERT_NE(window, 0);
  EXPECT_EQ(Column(window, 1), std::vector<std::string>{"dos.txt"});

  ASSERT_TRUE(driver_.press(window, ui::kInsert));
  const std::string file_editor = appkit::EditInPlace::EditorName(ui::kList, 1);
  const std::string original_editor = appkit::EditInPlace::EditorName(ui::kList, 2);
  ASSERT_TRUE(driver_.type(window, file_editor, "nuevo.txt"));
  ASSERT_TRUE(driver_.type(window, original_editor, "Nuevo"));
  // Enter in the editor of the second column stores the row at once. The queries below find it
  // although OK was never pressed on the form.
  ASSERT_TRUE(driver_.press_key(window, rt::key::kEnter, original_editor));
  EXPECT_EQ(Query("SELECT ARCHIVO FROM RSOA WHERE CODACCIDENTE = 125 AND CNS = 2 ORDER BY "
                  "ARCHIVO"),
            (std::vector<std::string>{"dos.txt", "nuevo.txt"}));
  EXPECT_EQ(Query("SELECT ARCHIVO FROM RSOA WHERE CODACCIDENTE = 125 AND CNS = 1"),
            std::vector<std::string>{"uno.txt"});
}

// A user who may only add keeps the insert of attachments and loses the
// other actions and the list's context menu.
TEST_P(FrmRsosExisting, MissingRightsWithdrawAttachmentActionsAndTheMenu) {
  // SetUp granted the full "11111". Those rights are removed first so that the narrower grant is
  // the only one in force.
  run("DELETE FROM SPR", {});
  add_group_rights("zorva:FrmRSOS", "11000");
  add_response(kRequest, 1);
  add_attachment(kRequest, 1, "uno.txt");
  const rt::WindowId window = Open(appkit::request::kChange, 1);
  ASSERT_NE(window, 0);
  EXPECT_FALSE(State(window, ui::kInsert).hidden);
  EXPECT_TRUE(State(window, ui::kChange).hidden);
  EXPECT_TRUE(State(window, ui::kDelete).hidden);
  ASSERT_TRUE(driver_.right_click(window, ui::kList, 1));
  EXPECT_TRUE(driver_.menus().empty());
  // Enter on the list is another way into editing a row, so it must be closed along with the
  // hidden button: the editor of the first column stays hidden.
  ASSERT_TRUE(driver_.press_key(window, rt::key::kEnter, ui::kList));
  EXPECT_TRUE(State(window, appkit::EditInPlace::EditorName(ui::kList, 1)).hidden);
}

// Another thread's access check to a procedure the user may only enter does
// not take the attachments' actions from a form the user may change.
TEST_P(FrmRsosExisting, AttachmentsFollowTheFormsOwnRightsWhileOthersCheckTheirs) {
  add_group_rights("zorva:BrwRSO", "10000");
  add_response(kRequest, 1);
  add_attachment(kRequest, 1, "uno.txt");
  requests_test::ChecksElsewhere elsewhere(driver_, "zorva:BrwRSO");
  // Whether one thread's check disturbs another depends on timing, so the form is opened several
  // times while the helper exists.
  for (int opening = 1; opening <= 3; ++opening) {
    SCOPED_TRACE(opening);
    const rt::WindowId window = Open(appkit::request::kChange, 1);
    ASSERT_NE(window, 0);
    // The driver keeps the menus of earlier openings, so the new one is recognised by the count
    // growing by one.
    const std::size_t menus_before = driver_.menus().size();
    // The empty answer closes the menu without choosing anything, so no row editor opens and
    // Cancel finds the form as it was.
    driver_.answer_next_menu(std::nullopt);
    ASSERT_TRUE(driver_.right_click(window, ui::kList, 1));
    const std::vector<rt::PopupMenuRequest> menus = driver_.menus();
    ASSERT_EQ(menus.size(), menus_before + 1) << "the list keeps its menu";
    const std::vector<rt::MenuItem>& items = menus.back().items;
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const rt::MenuItem& item) {
      return item.text == "&Insert" && item.enabled;
    }));
    // Leaving by Cancel keeps response 1 unchanged for the next opening. Accept presses OK, so the
    // wait and the reset of thread_ are done here instead.
    ASSERT_TRUE(driver_.press(window, ui::kCancel));
    ASSERT_TRUE(driver_.wait_thread_end(thread_));
    thread_ = 0;
  }
}

TEST_P(FrmRsosExisting, DeleteRemovesTheResponseOnlyOnceConfirmed) {
  add_response(kRequest, 1);
  add_response(kRequest, 2);
  const rt::WindowId window = Open(appkit::request::kDelete, 2);
  ASSERT_NE(window, 0);
  auto mirrored = driver_.window(window);
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->state.status_texts.at(1), "");
  // Accept waits for the thread to end, so the yes must be queued beforehand or the delete
  // question would go unanswered.
  driver_.answer_next_message(rt::kButtonYes);
  Accept(window);
  EXPECT_EQ(driver_.unused_answers(), 0u);  // the question was asked
  // Response 1 of the same request is left, so the delete went by the number as well as by the
  // request.
  EXPECT_EQ(Query("SELECT CAST(CNS AS VARCHAR(3)) FROM RSOS"), std::vector<std::string>{"1"});
}

ZORVA_ON_BOTH_ENGINES(FrmRsosExisting);

}  // namespace
}  // namespace frm_rsos_test
