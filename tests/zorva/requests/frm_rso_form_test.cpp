// The request form driven as a user would over a real database: priming, the
// automatic document name, the assignment history, the reviewer's narrow
// form, the rights on the attachments, view mode and the e-mail on insert.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "platform/appkit/edit_in_place.h"
#include "platform/appkit/field_history.h"

#include "tests/zorva/requests/checks_elsewhere.h"
#include "tests/zorva/requests/frm_rso_fixture.h"

namespace frm_rso_test {
namespace {

namespace request = appkit::request;

// The leading NR is the part that reappears in the automatic document names.
constexpr const char* kApplicationNR = "NR-Recursos Humanos Soporte";

using FrmRsoForm = FrmRsoTest;

// Follows a new request from its first values to the stored row. Only the client is typed, so
// everything else found in the table was supplied by the form.
TEST_P(FrmRsoForm, NewRequestStartsTodayWithTheCompanysStateAndPriority) {
  const rt::WindowId window = Open(request::kInsert);
  auto mirrored = driver_.window(window);
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->state.caption, "Registro de Requerimientos");
  ASSERT_GE(mirrored->state.status_texts.size(), 2u);
  EXPECT_EQ(mirrored->state.status_texts[1], "Insertando Incidentes/Accidentes");
  // The date and the time below come from the fixed clock, and the entries show them without
  // leading zeros.
  EXPECT_EQ(Text(window, ui::kDate), "5.3.2024");
  EXPECT_EQ(Text(window, ui::kTime), "9:30:05");
  EXPECT_EQ(State(window, ui::kApplication).choice, 1);
  // Read while the form is open, since after OK there is no window left to ask.
  const std::string number = Text(window, ui::kRequest);
  ASSERT_TRUE(driver_.type(window, ui::kClient, "C15"));
  ASSERT_TRUE(driver_.press(window, ui::kOk));
  ExpectClosed();
  // 4 and 7 are the state and priority that AddRecords gave company 01. Request 500 belongs to the
  // same client and has to be left out.
  EXPECT_EQ(Column("SELECT CAST(ESTADO AS VARCHAR(10)) || '/' || CAST(PRIORIDAD AS VARCHAR(10)) "
                   "|| '/' || IDAPLICATIVO || '/' || CAST(CODACCIDENTE AS VARCHAR(10)) FROM RSO "
                   "WHERE IDTERCERO = 'C15' AND CODACCIDENTE <> 500"),
            std::vector<std::string>{"4/7/NR/" + number});
  EXPECT_EQ(Column("SELECT CAST(FECHA_REQUERIMIENTO AS VARCHAR(30)) FROM RSO WHERE CODACCIDENTE "
                   "<> 500")
                .size(),
            1u);
}

// The automatic name joins folder, date, time, client, application and the support type's suffix:
// 20240305, 093005, C15, NR and .doc. It is rebuilt when one of these fields changes, until the
// user picks a file.
TEST_P(FrmRsoForm, DocumentNameFollowsTheFieldsUntilADocumentIsChosen) {
  const rt::WindowId window = Open(request::kInsert);
  ASSERT_TRUE(driver_.type(window, ui::kClient, "C15"));
  ASSERT_TRUE(driver_.choose_item(window, ui::kApplication, kApplicationNR));
  EXPECT_EQ(Text(window, ui::kDocument), "") << "no support type read yet";
  ASSERT_TRUE(driver_.type(window, ui::kSupportType, "SOP"));
  EXPECT_EQ(Text(window, ui::kDocument), "D:\\Doctos\\20240305093005C15NR.doc");
  // Only the time part may change, from 093005 to 100102.
  ASSERT_TRUE(driver_.type(window, ui::kTime, "10:01:02"));
  EXPECT_EQ(Text(window, ui::kDocument), "D:\\Doctos\\20240305100102C15NR.doc");

  const std::string chosen = (dir_.path() / "Informe elegido.docx").string();
  // The answer is queued first because the file dialog opens during the press and is answered from
  // the queue.
  driver_.answer_next_file(chosen);
  ASSERT_TRUE(driver_.press(window, ui::kDocumentChooser));
  EXPECT_EQ(Text(window, ui::kDocument), chosen);
  EXPECT_EQ(rt::current_directory(), dir_.path().string()) << "the current folder comes back";
  // Both of these entries changed the name earlier in the test; now they must leave the chosen
  // file alone.
  ASSERT_TRUE(driver_.type(window, ui::kTime, "11:00:00"));
  ASSERT_TRUE(driver_.type(window, ui::kSupportType, "SOP"));
  EXPECT_EQ(Text(window, ui::kDocument), chosen);
}

// A date taken from the calendar has to rename the document just as a typed one does: 5 March
// becomes 5 April, and 20240305 in the name becomes 20240405.
TEST_P(FrmRsoForm, CalendarDateRenamesTheNewDocument) {
  const rt::WindowId window = Open(request::kInsert);
  ASSERT_TRUE(driver_.type(window, ui::kClient, "C15"));
  ASSERT_TRUE(driver_.type(window, ui::kSupportType, "SOP"));
  ASSERT_TRUE(driver_.press(window, ui::kCalendar));
  const std::vector<rt::WindowId> open = driver_.open_windows();
  ASSERT_EQ(open.size(), 2u) << "the calendar is open over the form";
  ASSERT_TRUE(driver_.press(open.back(), vlx::calendar_controls::kNextMonth));
  ASSERT_TRUE(driver_.press(open.back(), vlx::calendar_controls::kAccept));
  // The form takes over the date after the calendar has closed, so its entries are read only once
  // it is idle again.
  ASSERT_TRUE(driver_.wait_idle(window));
  EXPECT_EQ(Text(window, ui::kDate), "5.4.2024");
  EXPECT_EQ(Text(window, ui::kDocument), "D:\\Doctos\\20240405093005C15NR.doc");
}

// Two separate reasons for leaving the document alone, each tried with the same entries that would
// produce a name in a new request.
TEST_P(FrmRsoForm, NoDocumentNameWithoutAFolderOrOutsideInsert) {
  {
    SCOPED_TRACE("folder and document both blank");
    zorva::DocumentPath = "";
    const rt::WindowId window = Open(request::kInsert);
    ASSERT_TRUE(driver_.type(window, ui::kClient, "C15"));
    ASSERT_TRUE(driver_.type(window, ui::kSupportType, "SOP"));
    ASSERT_TRUE(driver_.type(window, ui::kTime, "10:00:00"));
    EXPECT_EQ(Text(window, ui::kDocument), "");
    ASSERT_TRUE(driver_.press(window, ui::kCancel));
    ExpectClosed();
  }
  {
    SCOPED_TRACE("change");
    // The folder is set again, so in this half only the change mode can be what holds the name
    // back.
    zorva::DocumentPath = "D:\\Doctos\\";
    const rt::WindowId window = Open(request::kChange);
    ASSERT_TRUE(driver_.type(window, ui::kDocument, "propio.doc"));
    ASSERT_TRUE(driver_.type(window, ui::kSupportType, "SOP"));
    ASSERT_TRUE(driver_.type(window, ui::kTime, "10:00:00"));
    EXPECT_EQ(Text(window, ui::kDocument), "propio.doc");
    ASSERT_TRUE(driver_.press(window, ui::kCancel));
    ExpectClosed();
  }
}

// Accepting a reviewer writes to two places at different times: the history row in RSOH at once,
// the reviewer in RSO only when the form is saved. Cancel therefore leaves E1 in the history and
// E2 on the request.
TEST_P(FrmRsoForm, AcceptedReviewerIsRecordedAtOnceAndCancelKeepsTheRecord) {
  const rt::WindowId window = Open(request::kChange);
  EXPECT_EQ(Text(window, ui::kReviewerName), "Gómez Juan");
  EXPECT_TRUE(Rows(window, ui::kHistory).empty());
  ASSERT_TRUE(driver_.type(window, ui::kReviewer, "E1"));
  EXPECT_EQ(Text(window, ui::kReviewerName), "Pérez Ana");
  const std::vector<rt::ListRow> rows = Rows(window, ui::kHistory);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_GE(rows[0].cells.size(), 5u);
  // The history pads day and month and uses slashes, unlike the date entry's 5.3.2024.
  EXPECT_EQ(rows[0].cells[1], "05/03/2024");
  EXPECT_EQ(rows[0].cells[2], "Pérez");
  EXPECT_EQ(rows[0].cells[3], "Ana");
  EXPECT_EQ(rows[0].cells[4], "E1");
  ASSERT_TRUE(driver_.press(window, ui::kCancel));
  ExpectClosed();
  EXPECT_EQ(Column("SELECT IDCONTACTO FROM RSOH WHERE CODACCIDENTE = 500"),
            std::vector<std::string>{"E1"});
  EXPECT_EQ(Column("SELECT REVISOR FROM RSO WHERE CODACCIDENTE = 500"),
            std::vector<std::string>{"E2"});
}

// When opened from the reviewer the form allows a new client or reviewer and work on the lists,
// while the request's other fields are locked. A control added to the form belongs in one of the
// two lists below.
TEST_P(FrmRsoForm, FromTheReviewerOnlyClientReviewerListsAndButtonsStayUsable) {
  // Has to be set before Open, as the form is to come up already narrowed; the fixture puts it
  // back to 0.
  zorva::OpenedFromReviewer = 1;
  const rt::WindowId window = Open(request::kChange);
  const std::vector<std::string> locked = {
      ui::kDate,     ui::kCalendar,       ui::kTime,
      ui::kContact,  ui::kContactLookup,  ui::kApplication,
      ui::kRequest,  ui::kSupportType,    ui::kSupportTypeLookup,
      ui::kReceiver, ui::kReceiverLookup, ui::kDescription,
      ui::kDocument, ui::kDocumentChooser};
  const std::vector<std::string> usable = {
      ui::kClient, ui::kReviewer, ui::kReviewerLookup, ui::kAttachments,  ui::kHistory, ui::kInsert,
      ui::kChange, ui::kDelete,   ui::kOpenAttachment, ui::kShowDocument, ui::kOk,      ui::kCancel,
      ui::kHelp};
  for (const std::string& control : locked) {
    SCOPED_TRACE(control);
    EXPECT_FALSE(State(window, control).enabled);
  }
  for (const std::string& control : usable) {
    SCOPED_TRACE(control);
    EXPECT_TRUE(State(window, control).enabled);
  }
}

// One set of rights and what the attachments list must then offer. With "10110" only the add right
// is missing, so the insert button is hidden and no menu comes up, while the change button stays.
struct RightsCase {
  const char* rights;  // access, add, change, delete, view only
  bool insert_shown;
  bool menu;
};

TEST_P(FrmRsoForm, AttachmentsFollowTheAddRight) {
  const RightsCase cases[] = {{"11110", true, true}, {"10110", false, false}};
  for (const RightsCase& c : cases) {
    SCOPED_TRACE(c.rights);
    // SetUp has already granted 11110; that row goes first so that only the rights of this case
    // apply.
    run("DELETE FROM SPR WHERE PROCEDIMIENTO = 'zorva:FrmRSO'", {});
    add_group_rights("zorva:FrmRSO", c.rights);
    const rt::WindowId window = Open(request::kChange);
    EXPECT_EQ(!State(window, ui::kInsert).hidden, c.insert_shown);
    EXPECT_FALSE(State(window, ui::kChange).hidden);
    // The driver keeps the menus of earlier rounds, so each round compares with the count before
    // its own click.
    const std::size_t menus_before = driver_.menus().size();
    // An answer is queued only where a menu is expected, so none is left over for a later one. The
    // empty answer closes the menu without a choice.
    if (c.menu) {
      driver_.answer_next_menu(std::nullopt);
    }
    ASSERT_TRUE(driver_.right_click(window, ui::kAttachments, 0));
    const std::vector<rt::PopupMenuRequest> menus = driver_.menus();
    ASSERT_EQ(menus.size(), menus_before + (c.menu ? 1 : 0));
    if (c.menu) {
      const std::vector<rt::MenuItem>& items = menus.back().items;
      EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const rt::MenuItem& item) {
        return item.text == "&Insertar" && item.enabled;
      }));
    }
    ASSERT_TRUE(driver_.press(window, ui::kCancel));
    ExpectClosed();
  }
}

// Another thread's access check to a procedure the user may only enter does
// not take the attachments' actions from a form the user may change.
TEST_P(FrmRsoForm, AttachmentsFollowTheFormsOwnRightsWhileOthersCheckTheirs) {
  // Access alone, without add: if the form picked up these rights in place of its own, the insert
  // button and the menu would be gone.
  add_group_rights("zorva:BrwRSO", "10000");
  requests_test::ChecksElsewhere elsewhere(driver_, "zorva:BrwRSO");
  // Opened three times because a clash between two threads need not show on the first try.
  for (int opening = 1; opening <= 3; ++opening) {
    SCOPED_TRACE(opening);
    const rt::WindowId window = Open(request::kChange);
    EXPECT_FALSE(State(window, ui::kInsert).hidden);
    const std::size_t menus_before = driver_.menus().size();
    driver_.answer_next_menu(std::nullopt);
    ASSERT_TRUE(driver_.right_click(window, ui::kAttachments, 0));
    const std::vector<rt::PopupMenuRequest> menus = driver_.menus();
    ASSERT_EQ(menus.size(), menus_before + 1) << "the list keeps its menu";
    const std::vector<rt::MenuItem>& items = menus.back().items;
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const rt::MenuItem& item) {
      return item.text == "&Insertar" && item.enabled;
    }));
    ASSERT_TRUE(driver_.press(window, ui::kCancel));
    ExpectClosed();
  }
}

// View mode still lets the driver type into the description, so the stored text is what proves
// that OK saved nothing.
TEST_P(FrmRsoForm, ViewModeOkClosesWithoutSaving) {
  const rt::WindowId window = Open(request::kView);
  auto mirrored = driver_.window(window);
  ASSERT_TRUE(mirrored);
  ASSERT_GE(mirrored->state.status_texts.size(), 2u);
  EXPECT_EQ(mirrored->state.status_texts[1], "View Record");
  ASSERT_TRUE(driver_.type(window, ui::kDescription, "Cambiada al mirar"));
  ASSERT_TRUE(driver_.press(window, ui::kOk));
  ExpectClosed();
  EXPECT_EQ(Column("SELECT DESCRIPCION FROM RSO WHERE CODACCIDENTE = 500"),
            std::vector<std::string>{"Informe que no cuadra"});
}

TEST_P(FrmRsoForm, StaffLookupsRecordTheReviewerOnlyWhenTheyShould) {
  struct LookupCase {
    const char* name;
    const char* control;  // typed into or pressed
    const char* typed;
    // Expected both in the form's list and in the RSOH table.
    std::size_t history_rows;
  };
  // An unknown code opens the employees' lookup; closing it chooses nothing.
  const LookupCase cases[] = {
      {"unknown code, lookup cancelled", ui::kReviewer, "ZZ", 0},
      {"lookup button, nothing chosen", ui::kReviewerLookup, nullptr, 1},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    // History rows are stored at once and survive Cancel, so one left by an earlier case would
    // spoil the count.
    run("DELETE FROM RSOH", {});
    const rt::WindowId window = Open(request::kChange);
    if (c.typed != nullptr) {
      ASSERT_TRUE(driver_.type(window, c.control, c.typed));
    } else {
      ASSERT_TRUE(driver_.press(window, c.control));
    }
    const std::vector<rt::WindowId> open = driver_.open_windows();
    ASSERT_EQ(open.size(), 2u) << "the lookup is open over the form";
    // Closes the lookup as a user would who chooses nothing; the form then finishes its own
    // handling before the history is counted.
    ASSERT_TRUE(driver_.close_window(open.back()));
    ASSERT_TRUE(driver_.wait_idle(window));
    EXPECT_EQ(Rows(window, ui::kHistory).size(), c.history_rows);
    if (c.typed != nullptr) {
      auto mirrored = driver_.window(window);
      ASSERT_TRUE(mirrored);
      // The user is put back on the code that was not found, ready to correct it.
      EXPECT_EQ(mirrored->state.focus, mirrored->control(ui::kReviewer));
      EXPECT_EQ(Text(window, ui::kReviewer), c.typed) << "the typed code stays";
    }
    ASSERT_TRUE(driver_.press(window, ui::kCancel));
    ExpectClosed();
    EXPECT_EQ(Column("SELECT IDCONTACTO FROM RSOH").size(), c.history_rows);
  }
}

// Adds an attachment in the list itself. The user supplies the consecutive, the file and the
// original name; the request's number must come from the form.
TEST_P(FrmRsoForm, AttachmentRowBelongsToTheRequestAndTakesItsFileFromTheChooser) {
  const rt::WindowId window = Open(request::kChange);
  ASSERT_TRUE(driver_.press(window, ui::kInsert));
  // Editors are named after the list and a column number: 1 for the consecutive, 2 for the file
  // with its chooser button, 3 for the original name.
  const std::string consecutive = appkit::EditInPlace::EditorName(ui::kAttachments, 1);
  ASSERT_TRUE(driver_.type(window, consecutive, "1"));
  const std::string path = (dir_.path() / "captura de pantalla.png").string();
  driver_.answer_next_file(path);
  ASSERT_TRUE(driver_.press(window, appkit::EditInPlace::ButtonName(ui::kAttachments, 2)));
  const std::string original = appkit::EditInPlace::EditorName(ui::kAttachments, 3);
  ASSERT_TRUE(driver_.type(window, original, "pantalla.png"));
  // Enter in the last editor completes the row and stores it.
  ASSERT_TRUE(driver_.press_key(window, rt::key::kEnter, original));
  bool asked = false;
  for (const rt::ShownDialog& shown : driver_.dialogs()) {
    // The driver records dialogs of several kinds in one list, so the file dialogs are picked out
    // by type.
    if (const auto* file = std::get_if<rt::FileDialogRequest>(&shown.dialog)) {
      asked = true;
      EXPECT_EQ(file->title, "Adjunto");
    }
  }
  EXPECT_TRUE(asked);
  ASSERT_TRUE(driver_.press(window, ui::kCancel));
  ExpectClosed();
  // The row is there although the form was cancelled, because in-place editing saves on its own.
  // The 500 was never typed.
  EXPECT_EQ(Column("SELECT CAST(CODACCIDENTE AS VARCHAR(10)) || '|' || ARCHIVO || '|' || ORIGINAL "
                   "FROM RSOA"),
            std::vector<std::string>{"500|" + path + "|pantalla.png"});
}

TEST_P(FrmRsoForm, ShowDocumentTellsWhenTheDocumentIsMissing) {
  const rt::WindowId window = Open(request::kChange);
  // Lies in the scratch folder, where nothing creates it, so the file is certain to be missing.
  const std::string missing = (dir_.path() / "no existe.doc").string();
  ASSERT_TRUE(driver_.type(window, ui::kDocument, missing));
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(window, ui::kShowDocument));
  const std::vector<rt::MessageBoxRequest> messages = driver_.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "File not found\r\n" + missing);
}

// Saving a request makes its field values available to later forms: the first form saves a
// description, and the history key brings it back in a second form on another thread.
TEST_P(FrmRsoForm, HistoryKeyBringsBackTheLastSavedRequestsField) {
  // The history is not tied to one form, so values remembered from earlier tests are dropped
  // first.
  appkit::FieldHistory::ForgetAll();
  {
    const rt::WindowId window = Open(request::kChange);
    ASSERT_TRUE(driver_.type(window, ui::kDescription, "Lo guardado antes"));
    ASSERT_TRUE(driver_.press(window, ui::kOk));
    ExpectClosed();
  }
  const rt::WindowId window = Open(request::kInsert);
  // The entry starts blank, so the text found after the key press can only have come from the
  // history.
  EXPECT_EQ(Text(window, ui::kDescription), "");
  ASSERT_TRUE(driver_.press_key(window, rt::key::kFieldHistory, ui::kDescription));
  EXPECT_EQ(Text(window, ui::kDescription), "Lo guardado antes");
}

ZORVA_ON_BOTH_ENGINES(FrmRsoForm);

}  // namespace
}  // namespace frm_rso_test
