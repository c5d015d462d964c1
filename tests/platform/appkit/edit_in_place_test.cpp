/*
 * Checks the editing of child rows in place. The window opens on parent 2 with children 1 and 2;
 * each test presses, types and answers through the driver, then compares the list's cells, the
 * cell editors' text and the rows read back by SQL. An edited row reaches the table when the edit
 * ends with Enter, a change of focus or another row, and Escape drops it. Answers to messages and
 * file dialogs are queued before the action that raises them.
 */
#include "platform/appkit/edit_in_place.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/appkit/browse_test_base.h"

namespace browsetest {
namespace {

// The number in these names is the cell's column in child_editors: 1 is CNS, 2 NOTA, 3 ARCHIVO.
// The file cell has a second control, the button that opens its chooser.
constexpr std::string_view kCnsEditor = "?EIP:Child:1";
constexpr std::string_view kNoteEditor = "?EIP:Child:2";
constexpr std::string_view kFileEditor = "?EIP:Child:3";
constexpr std::string_view kFileButton = "?EIP:Child:3:Buscar";

class EditInPlaceTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    // A skip in the base method returns only from there, so it has to be checked before the tables
    // are touched. TearDown still runs after a skip, with window_ at 0.
    if (IsSkipped()) {
      return;
    }
    fill(connection(), 2, 1, 2);  // parent 2 has children 1 and 2
    script_.edit_children = true;
    window_ = open(script_);
  }
  void TearDown() override {
    if (window_ != 0) {
      close(window_);
    }
    BrowseTest::TearDown();
  }

  // "cns:note:file" of parent 2's children, as stored.
  std::vector<std::string> stored() {
    // COALESCE keeps a null ARCHIVO from making the whole text null; a child without a file reads
    // as 2:Nota 2.2: with a closing colon.
    return column(
        connection(),
        "SELECT CAST(CNS AS VARCHAR(10)) || ':' || NOTA || ':' || COALESCE(ARCHIVO, '') FROM HIJ "
        "WHERE PADRE = 2 ORDER BY CNS");
  }
  // Judges by the note editor alone, which is in the window from the start and hidden while no row
  // is edited. A failed read counts as not editing.
  bool editing() {
    auto state = driver_.control(window_, kNoteEditor);
    EXPECT_TRUE(state) << state.error();
    return state && !state->hidden;
  }

  BrowseScript script_;
  rt::WindowId window_ = 0;
};

TEST_P(EditInPlaceTest, InsertEditsANewPrimedRowWrittenWhenEnterLeavesIt) {
  ASSERT_TRUE(driver_.press(window_, "?ChildInsert"));
  ASSERT_TRUE(editing());
  EXPECT_EQ(cells(window_, "?Child").size(), 3u);
  EXPECT_EQ(selected(window_, "?Child"), 3);
  EXPECT_EQ(text(window_, kNoteEditor), "Nueva");  // primed by the hook
  ASSERT_TRUE(driver_.type(window_, kCnsEditor, "3"));
  EXPECT_EQ(stored().size(), 2u);  // nothing written while the row is being edited
  // Enter is pressed in the note cell although the number was typed in another: the row is written
  // as a whole, with the note the hook gave.
  ASSERT_TRUE(driver_.press_key(window_, rt::key::kEnter, kNoteEditor));
  EXPECT_FALSE(editing());
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:Nota 2.1:", "2:Nota 2.2:", "3:Nueva:"}));
  EXPECT_EQ(cells(window_, "?Child", 2),
            (std::vector<std::string>{"Nota 2.1", "Nota 2.2", "Nueva"}));
  EXPECT_EQ(highlighted(window_, "?Child"), "3");
}

// Another connection adds a child while a row is being edited: the list
// stays as it is, the text typed in the editor with it, until the edit ends;
// then the row is written and the list shows the other's child too.
TEST_P(EditInPlaceTest, OthersWritesWaitForTheRowBeingEdited) {
  ASSERT_TRUE(driver_.choose_row(window_, "?Child", 2));
  ASSERT_TRUE(driver_.press(window_, "?ChildChange"));
  ASSERT_TRUE(driver_.type(window_, kNoteEditor, "Cambiada"));
  exec("INSERT INTO HIJ (PADRE, CNS, NOTA) VALUES (2, 5, 'De otra conexión')");
  // Long enough for the notice to have come (a SQLite poll, a refill gap).
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ASSERT_TRUE(driver_.wait_idle(window_));
  EXPECT_TRUE(editing());
  EXPECT_EQ(text(window_, kNoteEditor), "Cambiada");
  EXPECT_EQ(cells(window_, "?Child", 2), (std::vector<std::string>{"Nota 2.1", "Nota 2.2"}));
  // Leaving for another control ends the edit: the row is written, and the refill held back until
  // now brings in child 5. The highlight stays on child 2.
  ASSERT_TRUE(driver_.focus(window_, "?Other"));
  EXPECT_FALSE(editing());
  EXPECT_EQ(stored(),
            (std::vector<std::string>{"1:Nota 2.1:", "2:Cambiada:", "5:De otra conexión:"}));
  EXPECT_EQ(cells(window_, "?Child", 2),
            (std::vector<std::string>{"Nota 2.1", "Cambiada", "De otra conexión"}));
  EXPECT_EQ(highlighted(window_, "?Child"), "2");
  // With no row being edited, the next one shows without anyone's action.
  exec("INSERT INTO HIJ (PADRE, CNS, NOTA) VALUES (2, 6, 'Otra más')");
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Polls every 20 ms for up to 5 s; the fourth row is child 6, after 1, 2 and 5. If it does not
  // come, the comparison below fails instead of the loop hanging.
  while (cells(window_, "?Child", 2).size() < 4 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(driver_.wait_idle(window_));
  }
  EXPECT_EQ(cells(window_, "?Child", 2),
            (std::vector<std::string>{"Nota 2.1", "Cambiada", "De otra conexión", "Otra más"}));
  EXPECT_EQ(highlighted(window_, "?Child"), "2");
}

TEST_P(EditInPlaceTest, ChangedRowIsWrittenWhenAnotherControlOrRowIsChosen) {
  ASSERT_TRUE(driver_.choose_row(window_, "?Child", 2));
  ASSERT_TRUE(driver_.press(window_, "?ChildChange"));
  ASSERT_TRUE(editing());
  EXPECT_EQ(text(window_, kNoteEditor), "Nota 2.2");
  ASSERT_TRUE(driver_.type(window_, kNoteEditor, "Cambiada"));
  ASSERT_TRUE(driver_.focus(window_, "?Other"));
  EXPECT_FALSE(editing());
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:Nota 2.1:", "2:Cambiada:"}));

  ASSERT_TRUE(driver_.press(window_, "?ChildChange"));
  ASSERT_TRUE(driver_.type(window_, kNoteEditor, "Otra vez"));
  // Here choosing row 1 ends the edit: the text goes to child 2, the row being left, and the
  // highlight moves to child 1.
  ASSERT_TRUE(driver_.choose_row(window_, "?Child", 1));
  EXPECT_FALSE(editing());
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:Nota 2.1:", "2:Otra vez:"}));
  EXPECT_EQ(highlighted(window_, "?Child"), "1");
}

TEST_P(EditInPlaceTest, TheListsStepKeysAreFreeWhileACellIsEdited) {
  const auto alerted = [&](rt::KeyCode key) {
    auto window = driver_.window(window_);
    EXPECT_TRUE(window) << window.error();
    const auto& keys = window->state.alert_keys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  ASSERT_TRUE(driver_.focus(window_, "?Child"));
  // The child's step locator takes digits while no cell is edited. Enter goes the other way:
  // alerted during the edit and released after it.
  EXPECT_TRUE(alerted('5'));
  ASSERT_TRUE(driver_.press(window_, "?ChildChange"));
  EXPECT_FALSE(alerted('5'));  // the digits go to the cell's entry
  EXPECT_TRUE(alerted(rt::key::kEnter));
  ASSERT_TRUE(driver_.press_key(window_, rt::key::kEnter, kNoteEditor));
  EXPECT_FALSE(alerted(rt::key::kEnter));
}

TEST_P(EditInPlaceTest, MovingTheParentWritesTheRowFirst) {
  ASSERT_TRUE(driver_.press(window_, "?ChildChange"));
  ASSERT_TRUE(driver_.type(window_, kNoteEditor, "Antes de mover"));
  // The write has to come before the child list is ranged on parent 4. The stored helper reads
  // parent 2's rows, so it shows that the text went to the old parent.
  ASSERT_TRUE(driver_.choose_row(window_, "?List", 2));  // parent 4, without children
  EXPECT_FALSE(editing());
  EXPECT_TRUE(cells(window_, "?Child").empty());
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:Antes de mover:", "2:Nota 2.2:"}));
}

TEST_P(EditInPlaceTest, FileCellAsksWithItsChooserAndStoresThePathAsItComes) {
  const std::string path = "/tmp/documentos de soporte/Informe final del requerimiento.pdf";
  // The path has spaces and a long name, so quoting, cutting or shortening it would fail the
  // comparisons below.
  driver_.answer_next_file(path);
  ASSERT_TRUE(driver_.press(window_, "?ChildChange"));
  ASSERT_TRUE(driver_.press(window_, kFileButton));
  EXPECT_EQ(text(window_, kFileEditor), path);
  ASSERT_TRUE(driver_.press_key(window_, rt::key::kEnter, kFileEditor));
  EXPECT_EQ(stored()[0], "1:Nota 2.1:" + path);

  const auto dialogs = driver_.dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  // std::get throws if the dialog was of another kind. The title is the one the cell helper gives
  // to file editors.
  const auto& asked = std::get<rt::FileDialogRequest>(dialogs[0].dialog);
  EXPECT_EQ(asked.title, "Adjunto");
  ASSERT_EQ(asked.filters.size(), 1u);
  EXPECT_EQ(asked.filters[0].name, "All Files");
  EXPECT_EQ(asked.filters[0].pattern, "*.*");
  EXPECT_TRUE(asked.flags.keep_directory);
  EXPECT_TRUE(asked.flags.long_names);
}

TEST_P(EditInPlaceTest, EscapeDropsTheEditAndARefusedRowStaysInEditing) {
  ASSERT_TRUE(driver_.press(window_, "?ChildInsert"));
  // Dropping an insert also takes its row out of the list, from three rows back to two.
  ASSERT_TRUE(driver_.press_key(window_, rt::key::kEscape, kNoteEditor));
  EXPECT_FALSE(editing());
  EXPECT_EQ(cells(window_, "?Child").size(), 2u);
  EXPECT_EQ(stored().size(), 2u);

  // A number already taken: the table refuses the row, the user is told, the edit goes on.
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(window_, "?ChildInsert"));
  ASSERT_TRUE(driver_.type(window_, kCnsEditor, "1"));
  ASSERT_TRUE(driver_.press_key(window_, rt::key::kEnter, kNoteEditor));
  EXPECT_TRUE(editing());
  // One message for the whole test: the Escape above raised none.
  EXPECT_EQ(driver_.messages().size(), 1u);
  // Typing replaces the entry's content: 1 becomes 7, not 17.
  ASSERT_TRUE(driver_.type(window_, kCnsEditor, "7"));
  ASSERT_TRUE(driver_.press_key(window_, rt::key::kEnter, kNoteEditor));
  EXPECT_FALSE(editing());
  EXPECT_EQ(stored(), (std::vector<std::string>{"1:Nota 2.1:", "2:Nota 2.2:", "7:Nueva:"}));
}

TEST_P(EditInPlaceTest, DeleteRemovesTheRowOnlyWhenConfirmed) {
  // No comes first because it leaves both children in place for the Yes that follows.
  const std::pair<rt::Button, std::vector<std::string>> answers[] = {
      {rt::kButtonNo, {"1:Nota 2.1:", "2:Nota 2.2:"}}, {rt::kButtonYes, {"2:Nota 2.2:"}}};
  for (const auto& [answer, left] : answers) {
    SCOPED_TRACE(answer);
    driver_.answer_next_message(answer);
    ASSERT_TRUE(driver_.choose_row(window_, "?Child", 1));
    ASSERT_TRUE(driver_.press(window_, "?ChildDelete"));
    EXPECT_EQ(stored(), left);
    EXPECT_EQ(cells(window_, "?Child").size(), left.size());
  }
  // An answer left over would mean a delete that did not ask.
  EXPECT_EQ(driver_.unused_answers(), 0u);
}

// Another program writes the edited row, or the row to delete, while the
// list shows it: the write is refused with the conflict's message, and the
// answer decides what the row shows next; nothing typed is lost unasked.
TEST_P(EditInPlaceTest, ARowWrittenElsewhereIsRefusedWithReloadOrGoBack) {
  struct Case {
    const char* what;
    bool delete_row;
    const char* elsewhere;  // SQL of the other program on child 2
    rt::Button answer;
    const char* said;
    bool still_editing;
    std::vector<std::string> stored;  // once the row is left (Enter, else Escape)
  };
  const std::string row = " WHERE PADRE = 2 AND CNS = 2";
  // The other program changes ARCHIVO while the edit changes NOTA, so the result shows whose value
  // each column kept. The cases hold pointers into these strings, which therefore have to outlive
  // them.
  const std::string changed =
      "UPDATE HIJ SET ARCHIVO = '/otro.pdf', ZORVA_VERSION = ZORVA_VERSION + 1" + row;
  const std::string deleted = "DELETE FROM HIJ" + row;
  const Case cases[] = {
      {"change vs change, reload",
       false,
       changed.c_str(),
       rt::kButtonYes,
       "(HIJ:ARCHIVO). Sus cambios no se guardaron.",
       true,
       {"1:Nota 2.1:", "2:Cambiada:/otro.pdf"}},
      {"change vs change, back to the row",
       false,
       changed.c_str(),
       rt::kButtonNo,
       "encima (HIJ:NOTA)",
       true,
       {"1:Nota 2.1:", "2:Nota 2.2:/otro.pdf"}},
      {"change vs delete",
       false,
       deleted.c_str(),
       rt::kButtonOk,
       "borró este registro",
       true,
       {"1:Nota 2.1:"}},
      {"delete vs change",
       true,
       changed.c_str(),
       rt::kButtonYes,
       "no se borró",
       false,
       {"1:Nota 2.1:", "2:Nota 2.2:/otro.pdf"}},
      {"delete vs delete",
       true,
       deleted.c_str(),
       rt::kButtonOk,
       "ya borró",
       false,
       {"1:Nota 2.1:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("DELETE FROM HIJ WHERE PADRE = 2");
    exec(
        "INSERT INTO HIJ (PADRE, CNS, NOTA, ARCHIVO) VALUES (2, 1, 'Nota 2.1', ''), (2, 2, "
        "'Nota 2.2', '')");
    // The rows were just put back as every case expects them; moving to the childless parent and
    // back makes the child list show them.
    ASSERT_TRUE(driver_.choose_row(window_, "?List", 2));
    ASSERT_TRUE(driver_.choose_row(window_, "?List", 1));
    ASSERT_TRUE(driver_.choose_row(window_, "?Child", 2));
    // Messages add up over the cases, so a new one shows as a count above this.
    const std::size_t shown = driver_.messages().size();
    if (c.delete_row) {
      exec(c.elsewhere);
      // Two answers, in this order: Yes confirms the delete, then the case's own answer goes to
      // the conflict.
      driver_.answer_next_message(rt::kButtonYes);
      driver_.answer_next_message(c.answer);
      ASSERT_TRUE(driver_.press(window_, "?ChildDelete"));
    } else {
      ASSERT_TRUE(driver_.press(window_, "?ChildChange"));
      ASSERT_TRUE(driver_.type(window_, kNoteEditor, "Cambiada"));
      // Written once the edit has begun, so the edit still holds the old row when Enter tries to
      // write it.
      exec(c.elsewhere);
      driver_.answer_next_message(c.answer);
      ASSERT_TRUE(driver_.press_key(window_, rt::key::kEnter, kNoteEditor));
    }
    const auto messages = driver_.messages();
    ASSERT_GT(messages.size(), shown);
    EXPECT_NE(messages.back().text.find(c.said), std::string::npos) << messages.back().text;
    EXPECT_EQ(editing(), c.still_editing);
    if (c.still_editing) {
      EXPECT_EQ(text(window_, kNoteEditor), "Cambiada");
      // Yes reloads: the file cell goes from empty to /otro.pdf, the typed note stays, and Enter
      // stores 2:Cambiada:/otro.pdf. With No the file cell stays empty, and Escape leaves the
      // other program's 2:Nota 2.2:/otro.pdf. Ok, the answer for a deleted row, takes the same
      // path as No and leaves child 1 alone.
      const bool reloaded = c.answer == rt::kButtonYes;
      EXPECT_EQ(text(window_, kFileEditor), reloaded ? "/otro.pdf" : "");
      ASSERT_TRUE(
          driver_.press_key(window_, reloaded ? rt::key::kEnter : rt::key::kEscape, kNoteEditor));
      if (editing()) {  // a row gone cannot be written: the edit is dropped
        ASSERT_TRUE(driver_.press_key(window_, rt::key::kEscape, kNoteEditor));
      }
    }
    EXPECT_FALSE(editing());
    EXPECT_EQ(stored(), c.stored);
  }
}

ZORVA_ON_BOTH_ENGINES(EditInPlaceTest);

}  // namespace
}  // namespace browsetest
