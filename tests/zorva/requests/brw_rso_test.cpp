// The request browse driven as a user would over a real database: which
// requests its settings list, the rows' names, the responses of the
// highlighted request, the buttons that follow them, the orderings, the
// rights the forms open with and the documents.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/zorva/requests/brw_rso_fixture.h"
#include "zorva/tree/procedure_launch.h"

namespace brw_rso_test {
namespace {

using Strings = std::vector<std::string>;
using BrwRso = BrwRsoTest;

// Requests 1 and 4 are this year's open ones; 2 has a final response; 3 and
// 5 are of the two years before.
class BrwRsoYears : public BrwRsoTest {
 protected:
  // With 2026 as the current year, request 3 is of 2025 and request 5 of 2024. Request 2 has its
  // final response second, after one of state "3", so looking at the first response alone would
  // wrongly list it; request 4 has a response, but not a final one.
  void AddRequests() {
    add_request(1, kYear);
    add_request(2, kYear, 0, "", {{1, "3", ""}, {2, "1", ""}});
    add_request(3, kYear - 1);
    add_request(4, kYear, 0, "", {{1, "2", ""}});
    add_request(5, kYear - 2);
  }
};

// No variable is set here, so both settings must come up as "S" by themselves: this year's
// requests are 1, 2 and 4, and 2 drops out because it is solved.
TEST_P(BrwRsoYears, DefaultSettingsListThisYearsRequestsWithoutAFinalResponse) {
  Allow("11111");
  AddRequests();
  const rt::WindowId window = Open();
  auto mirrored = driver_.window(window);
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->state.caption, "Requerimientos");
  EXPECT_EQ(mirrored->description.help_id, "~Incidentes_y/o_Accidentes");
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"1", "4"}));
  EXPECT_EQ(State(window, ui::kSolvedSetting).text, "S");
  EXPECT_EQ(State(window, ui::kYearSetting).text, "S");
  EXPECT_EQ(zorva::DocumentPath.str(), ".\\");
  // The highlighted request's names.
  EXPECT_EQ(State(window, ui::kReviewerName).text, "Pérez Ana");
  EXPECT_EQ(State(window, ui::kClientName).text, "Cliente Uno");
  EXPECT_EQ(State(window, ui::kContactName).text, "Luis Gómez");
  EXPECT_EQ(State(window, ui::kContactEmail).text, "luis@cliente.co");

  // Its only final response deleted, request 2 is back at the next refill.
  run("DELETE FROM RSOS WHERE CODACCIDENTE = 2 AND CNS = 2", {});
  // Typing in the locator refills the list and moves the highlight to the request typed, now the
  // second of 1, 2 and 4. Its remaining response has state "3", which does not count as final.
  ASSERT_TRUE(driver_.type(window, ui::kLocator, "2"));
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"1", "2", "4"}));
  EXPECT_EQ(State(window, ui::kRequestList).selected_row, 2);
  EXPECT_EQ(State(window, ui::kDescription).text, "Requerimiento 2");
  Close(window);
}

TEST_P(BrwRsoYears, TheSettingsChooseTheYearsAndTheSolvedRequests) {
  Allow("11111");
  AddRequests();
  struct SettingsCase {
    const char* years;
    const char* solved;
    Strings listed;
  };
  // Years "A" starts at 2025, which leaves out request 5, and solved "S" leaves out request 2:
  // together they list 1, 3 and 4. The lowercase "a" must act the same. Years "N" sets no lower
  // limit, so only the solved setting can then shorten the list.
  const SettingsCase cases[] = {
      {"a", "S", {"1", "3", "4"}},           {"A", "N", {"1", "2", "3", "4"}},
      {"N", "S", {"1", "3", "4", "5"}},      {"S", "N", {"1", "2", "4"}},
      {"N", "N", {"1", "2", "3", "4", "5"}},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(std::string(c.years) + " " + c.solved);
    // Both variables are written before the window opens, and each case opens a new window to have
    // them read again.
    set_variable("Zorva:BrwRSOFiltA", c.years);
    set_variable("Zorva:BrwRSOFilt0", c.solved);
    const rt::WindowId window = Open();
    EXPECT_EQ(Numbers(window, ui::kRequestList), c.listed);
    // The control shows the setting as it was stored, so "a" is not turned into "A".
    EXPECT_EQ(State(window, ui::kYearSetting).text, c.years);
    // Open overwrites thread_, so each window must be closed before the next case starts.
    Close(window);
  }
}

TEST_P(BrwRso, TheResponsesFollowTheHighlightWithTheirStatesAndDocuments) {
  Allow("11111");
  // Between them the two requests cover "0", an empty state, "2" and the unlisted "9"; all but "2"
  // must be shown as undefined.
  add_request(7, kYear, 0, "", {{1, "0", "/tmp/r1.doc"}, {2, "", ""}, {3, "2", "/tmp/r3.doc"}});
  add_request(8, kYear, 0, "", {{1, "9", ""}});
  const rt::WindowId window = Open();
  std::vector<rt::ListRow> responses = Rows(window, ui::kResponseList);
  ASSERT_EQ(responses.size(), 3u);
  ASSERT_EQ(responses[0].cells.size(), 16u);
  // Cells and the vector count from 0, while choose_row counts from 1: responses[2] is the row
  // chosen below as 3.
  EXPECT_EQ(responses[0].cells[6], "Sin defini");
  EXPECT_EQ(responses[1].cells[6], "Sin defini");
  EXPECT_EQ(responses[2].cells[6], "Cliente");
  EXPECT_EQ(State(window, ui::kSolverName).text, "Pérez Ana");
  // Button 11 follows the document of the highlighted response, and the first row, highlighted on
  // opening, has one.
  EXPECT_TRUE(State(window, ui::kButton11).enabled);
  EXPECT_TRUE(State(window, ui::kButton12).enabled);

  ASSERT_TRUE(driver_.choose_row(window, ui::kResponseList, 2));
  EXPECT_FALSE(State(window, ui::kButton11).enabled) << "a response without document";
  ASSERT_TRUE(driver_.choose_row(window, ui::kResponseList, 3));
  EXPECT_TRUE(State(window, ui::kButton11).enabled);
  EXPECT_EQ(State(window, ui::kResponseDocument).text, "/tmp/r3.doc");

  // Moving to another request must carry the locator, the response list and the buttons along. The
  // only response of request 8 has no document, so button 11 goes off again.
  ASSERT_TRUE(driver_.choose_row(window, ui::kRequestList, 2));
  EXPECT_EQ(State(window, ui::kLocator).text, "8");
  responses = Rows(window, ui::kResponseList);
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].cells[6], "Sin defini");
  EXPECT_FALSE(State(window, ui::kButton11).enabled);
  Close(window);
}

// A contact is found by client and code together. Row 3 pairs client C2 with K1, which exists only
// under C1, so the contact is blank although the client's name shows; row 4 has a client that does
// not exist, so its contact K2 is not found either.
TEST_P(BrwRso, EachRowShowsItsOwnPeopleAndAMissingOneLeavesItsFieldsBlank) {
  Allow("11111");
  add_employee("E2", "Ríos", "Marta");
  add_client("C2", "Cliente Dos");
  add_contact("C2", "K2", "Sara Mejía", "");
  struct Row {
    int number;
    std::string reviewer, client, contact;  // codes
    std::string reviewer_name, client_name, contact_name, contact_email;
  };
  // Rows of every kind on one page, so the page's lookups are read
  // together: people present, repeated, and missing (a missing reviewer's
  // name is the single blank, shown as nothing).
  const std::vector<Row> rows = {
      {1, "E1", "C1", "K1", "Pérez Ana", "Cliente Uno", "Luis Gómez", "luis@cliente.co"},
      {2, "E2", "C2", "K2", "Ríos Marta", "Cliente Dos", "Sara Mejía", ""},
      {3, "E9", "C2", "K1", "", "Cliente Dos", "", ""},
      {4, "E1", "C9", "K2", "Pérez Ana", "", "", ""},
      {5, "E2", "C1", "K1", "Ríos Marta", "Cliente Uno", "Luis Gómez", "luis@cliente.co"},
  };
  // add_request writes E1, C1 and K1 in every row, so the codes of each case are put in
  // afterwards, before the window opens.
  for (const Row& row : rows) {
    add_request(row.number, kYear, 0, "", {{1, "3", ""}});
    run("UPDATE RSO SET REVISOR = ?, IDTERCERO = ?, IDCONTACTO = ? WHERE CODACCIDENTE = " +
            std::to_string(row.number),
        {row.reviewer, row.client, row.contact});
    // The response gets the reviewer's code as its solver, which is why the solver's name is
    // compared with reviewer_name below.
    run("UPDATE RSOS SET IDFUNCIONARIO = ? WHERE CODACCIDENTE = " + std::to_string(row.number),
        {row.reviewer});
  }
  const rt::WindowId window = Open();
  ASSERT_EQ(Numbers(window, ui::kRequestList), (Strings{"1", "2", "3", "4", "5"}));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].number);
    ASSERT_TRUE(driver_.choose_row(window, ui::kRequestList, static_cast<int>(i) + 1));
    EXPECT_EQ(State(window, ui::kReviewerName).text, rows[i].reviewer_name);
    EXPECT_EQ(State(window, ui::kClientName).text, rows[i].client_name);
    EXPECT_EQ(State(window, ui::kContactName).text, rows[i].contact_name);
    EXPECT_EQ(State(window, ui::kContactEmail).text, rows[i].contact_email);
    EXPECT_EQ(State(window, ui::kSolverName).text, rows[i].reviewer_name);
  }
  Close(window);
}

// The only request has a final response, so the default settings leave it out. Its response has a
// document, yet with no request highlighted it must neither be listed nor enable a button.
TEST_P(BrwRso, AnEmptyListLeavesNothingToSendOrOpen) {
  Allow("11111");
  add_request(9, kYear, 0, "", {{1, "1", "/tmp/final.doc"}});
  const rt::WindowId window = Open();
  EXPECT_TRUE(Rows(window, ui::kRequestList).empty());
  EXPECT_TRUE(Rows(window, ui::kResponseList).empty());
  EXPECT_FALSE(State(window, ui::kButton12).enabled);
  EXPECT_FALSE(State(window, ui::kButton11).enabled);
  Close(window);
}

// Priorities 3, 1 and 2 for requests 1, 2 and 3 make the two orders easy to tell apart: 1, 2, 3 by
// number and 2, 3, 1 by priority.
TEST_P(BrwRso, ShiftClickOnTheTopRowOrdersByTheClickedColumn) {
  Allow("11111");
  add_request(1, kYear, 3);
  add_request(2, kYear, 1);
  add_request(3, kYear, 2);
  const rt::WindowId window = Open();
  ASSERT_EQ(Numbers(window, ui::kRequestList), (Strings{"1", "2", "3"}));
  constexpr int kPriority = 2;
  // The same click on row 2 comes first, to show that the row matters and not just the column.
  ASSERT_TRUE(driver_.press_key(window, rt::key::kShiftMouseLeft, ui::kRequestList, 2, kPriority));
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"1", "2", "3"})) << "not the top row";
  ASSERT_TRUE(driver_.press_key(window, rt::key::kShiftMouseLeft, ui::kRequestList, 1, kPriority));
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"2", "3", "1"}));

  // Header clicks sort by a column and give the list its own sort back at
  // the third click.
  constexpr int kNumber = 1;
  // The first click sorts upwards, the second downwards, and the third leaves sort.column at 0,
  // which means no header sort.
  ASSERT_TRUE(driver_.click_header(window, ui::kRequestList, kNumber));
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"1", "2", "3"}));
  ASSERT_TRUE(driver_.click_header(window, ui::kRequestList, kNumber));
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"3", "2", "1"}));
  EXPECT_TRUE(State(window, ui::kRequestList).sort.descending);
  ASSERT_TRUE(driver_.click_header(window, ui::kRequestList, kNumber));
  EXPECT_EQ(State(window, ui::kRequestList).sort.column, 0);

  // A Shift-click ordering makes the header forget its sort.
  ASSERT_TRUE(driver_.click_header(window, ui::kRequestList, kNumber));
  ASSERT_EQ(State(window, ui::kRequestList).sort.column, kNumber);
  // The header sort has to go, or the list would show a sort by number while its rows stand in
  // order of priority.
  ASSERT_TRUE(driver_.press_key(window, rt::key::kShiftMouseLeft, ui::kRequestList, 1, kPriority));
  EXPECT_EQ(State(window, ui::kRequestList).sort.column, 0);
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"2", "3", "1"}));
  Close(window);
}

// The flags are those Allow takes; each opened entry has the form, the request and
// OpenedFromReviewer, as the probes note them.
struct RightsCase {
  const char* flags;
  Strings opened;  // by ?Insert:3, ?Change:3, ?Change:4
};

// Request 1 is an insert, 2 a change and 6 a view. With access alone ("10000") the three buttons
// still open their forms, but each one only to view.
TEST_P(BrwRso, TheFormsOpenWithTheRequestTheRightsAllow) {
  const RightsCase cases[] = {
      {"11111", {"1:1:0", "1:2:0", "2:2:0"}},
      {"10000", {"1:6:0", "1:6:0", "2:6:0"}},
  };
  add_request(1, kYear, 0, "", {{1, "3", ""}});
  for (const RightsCase& c : cases) {
    SCOPED_TRACE(c.flags);
    // Rights given for the case before must not be left beside the new ones.
    run("DELETE FROM SPR", {});
    Allow(c.flags);
    {
      // The inner block frees the mutex before the buttons are pressed: the probes and FormsOpened
      // lock it too, and it cannot be locked twice by one thread.
      std::lock_guard lock(probe_mutex());
      form_requests().clear();
    }
    // Set to 1 on purpose: the expected entries end in 0, so the browse itself has to reset it
    // before it opens a form.
    zorva::OpenedFromReviewer = 1;
    const rt::WindowId window = Open();
    ASSERT_TRUE(driver_.press(window, ui::kInsertRequest));
    ASSERT_TRUE(driver_.press(window, ui::kChangeRequest));
    ASSERT_TRUE(driver_.press(window, ui::kChangeResponse));
    EXPECT_EQ(FormsOpened(), c.opened);
    Close(window);
  }
}

TEST_P(BrwRso, MissingRightsHideTheirButtonsInBothListsAndTakeTheMenus) {
  Allow("11010");  // may add and delete, not change
  add_request(1, kYear, 0, "", {{1, "3", ""}});
  const rt::WindowId window = Open();
  EXPECT_FALSE(State(window, ui::kInsertRequest).hidden);
  EXPECT_TRUE(State(window, ui::kChangeRequest).hidden);
  EXPECT_TRUE(State(window, ui::kChangeResponse).hidden);
  EXPECT_FALSE(State(window, ui::kDeleteResponse).hidden);
  // Opening a row stands for a change, so without that right no probe may run; the same holds for
  // the menu of the response list, although adding and deleting are allowed.
  ASSERT_TRUE(driver_.open_row(window, ui::kRequestList, 1));
  ASSERT_TRUE(driver_.right_click(window, ui::kResponseList, 1));
  EXPECT_TRUE(FormsOpened().empty()) << "no change by double-click";
  EXPECT_TRUE(driver_.menus().empty()) << "no context menu";
  Close(window);
}

TEST_P(BrwRso, AHiddenButtonOfEitherListWithdrawsItsActionFromBoth) {
  Allow("11111");
  add_request(1, kYear, 0, "", {{1, "3", ""}});
  {
    const rt::WindowId window = Open();
    // The answer is queued before the click because the menu is waiting for one as soon as it
    // shows; nullopt closes it without a choice.
    driver_.answer_next_menu(std::nullopt);
    ASSERT_TRUE(driver_.right_click(window, ui::kRequestList, 1));
    const std::vector<rt::PopupMenuRequest> menus = driver_.menus();
    ASSERT_EQ(menus.size(), 1u) << "all rights, no button hidden: the lists keep their menus";
    Close(window);
  }
  // Added only after the first window is closed, so that window shows the behaviour without it and
  // the next one the behaviour with it.
  add_restriction(zorva::kBrwRsoProcedure, ui::kInsertResponse, "1", "");
  const rt::WindowId window = Open();
  EXPECT_TRUE(State(window, ui::kInsertResponse).hidden);
  EXPECT_FALSE(State(window, ui::kInsertRequest).hidden);
  // The button is visible and can be pressed, but inserting was withdrawn through the other list's
  // hidden button, so no form opens.
  ASSERT_TRUE(driver_.press(window, ui::kInsertRequest));
  EXPECT_TRUE(FormsOpened().empty()) << "no insert in the request list either";
  // Only inserting is lost: a change still opens the request form with request 2.
  ASSERT_TRUE(driver_.press(window, ui::kChangeRequest));
  EXPECT_EQ(FormsOpened(), (Strings{"1:2:0"}));
  ASSERT_TRUE(driver_.right_click(window, ui::kRequestList, 1));
  // The driver keeps the menus of the whole test, so the one counted here is still that of the
  // first window.
  EXPECT_EQ(driver_.menus().size(), 1u) << "no further menu";
  Close(window);
}

TEST_P(BrwRso, StaffMembersNameTheReviewerAndSolverWhenTheSettingSaysSo) {
  Allow("11111");
  // Lowercase and with a blank at the end, so the setting must be recognised whatever its case and
  // padding.
  set_variable("VSO:TPEMPLEADOS", "funcionario ");
  kd70::Access().FUN.Clear();
  // The same code E1 also belongs to the employee Pérez Ana of the fixture, so the name shown
  // tells which table was read.
  kd70::FUN.IDFUNCIONARIO = "E1";
  kd70::FUN.IDDEPENDENCIA = "SOPORTE";
  kd70::FUN.APELLIDOS = "Soto Díaz";
  kd70::FUN.NOMBRES = "Eva";
  ASSERT_EQ(kd70::Access().FUN.Insert(), data::Level::kBenign) << data::last_error().message;
  add_request(1, kYear, 0, "", {{1, "3", ""}});
  const rt::WindowId window = Open();
  EXPECT_EQ(State(window, ui::kReviewerName).text, "Soto Díaz Eva");
  EXPECT_EQ(State(window, ui::kSolverName).text, "Soto Díaz Eva");
  Close(window);
}

TEST_P(BrwRso, VerDocumentoHandsTheRequestsDocumentToTheOpener) {
  Allow("11111");
  const std::string missing = "/tmp/brw_rso_no_such_document.doc";
  // The column's trailing blanks must be gone both from DocumentToOpen and from the message.
  add_request(1, kYear, 0, missing + "   ");
  const rt::WindowId window = Open();
  // Queued before the button is pressed, because the message box holds the browse's thread until
  // it is answered.
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(window, ui::kButton9));
  EXPECT_EQ(zorva::DocumentToOpen.str(), missing);
  const std::vector<rt::MessageBoxRequest> messages = driver_.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "File not found\r\n" + missing);
  Close(window);
}

// Neither way of opening goes through the fixture's Open, so the probes are not in place here and
// the test presses no button that opens a form.
TEST_P(BrwRso, OpensThroughTheExportTableAndFromTheTree) {
  Allow("11111");
  add_request(1, kYear);
  const zorva_export_table* table = zorva_exports();
  zorva_export_function browse = nullptr;
  // The table's entry is in capitals, while the tree's launch below is given the name in mixed
  // case; both must lead to the same browse.
  for (int i = 0; i < table->count; ++i) {
    if (std::string_view(table->entries[i].name) == "ZORVA:BRWRSO") {
      browse = table->entries[i].function;
    }
  }
  ASSERT_NE(browse, nullptr);
  for (const bool from_tree : {false, true}) {
    SCOPED_TRACE(from_tree ? "from the tree" : "from the export table");
    // Kept in thread_ so that Close, or TearDown after a failure, can wait for a browse started
    // either way.
    thread_ = from_tree ? zorva::LaunchProcedure("zorva:BrwRSO") : driver_.start(browse);
    ASSERT_NE(thread_, 0);
    auto window = driver_.wait_window(thread_);
    ASSERT_TRUE(window) << window.error();
    EXPECT_EQ(Numbers(*window, ui::kRequestList), (Strings{"1"}));
    EXPECT_EQ(kd70::VLX.PROCESO.str(), zorva::kBrwRsoProcedure);
    Close(*window);
  }
}

ZORVA_ON_BOTH_ENGINES(BrwRsoYears);
ZORVA_ON_BOTH_ENGINES(BrwRso);

}  // namespace
}  // namespace brw_rso_test
