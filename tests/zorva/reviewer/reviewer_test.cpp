// The reviewer browse and query driven as a user would over a real database:
// whose requests they list, which solved ones they leave out, the response
// and request forms the browse opens, and the query's read-only window.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/text.h"
#include "tests/zorva/reviewer/reviewer_fixture.h"
#include "zorva/module/module_objects.h"
#include "zorva/reviewer/reviewer_window.h"
#include "zorva/tree/procedure_launch.h"
#include "zorva/windows/brw_rsorpta_window.h"
#include "zorva/windows/frm_rso_window.h"
#include "zorva/windows/frm_rsos_window.h"

namespace reviewer_test {
namespace {

namespace ui = zorva::brw_rsorpta;
namespace form = zorva::frm_rso;
namespace response_form = zorva::frm_rsos;

using BrwRsoRpta = ReviewerTest;
using SlcRsoRpta = ReviewerTest;

TEST_P(BrwRsoRpta, ListsTheOpenRequestsOfTheSignedInReviewer) {
  struct ReviewerCase {
    const char* staff_code;
    const char* in_buffer;
    Strings listed;
  };
  // Request 2 is missing for E1 because it has a final response, and 6 is present although its
  // reviewer is stored as "e1". The buffer always names someone other than the signed-in user, so
  // a browse that followed it would list the wrong requests.
  const ReviewerCase cases[] = {
      {"E1", "E2", {"1", "3", "6"}},
      {"e1   ", "", {"1", "3", "6"}},  // opened from the tree: a blank buffer
      {"", "E1", {"5"}},               // no staff code: the requests without reviewer
  };
  for (const ReviewerCase& c : cases) {
    SCOPED_TRACE(std::string("staff code '") + c.staff_code + "', buffer '" + c.in_buffer + "'");
    const rt::WindowId window = OpenBrowse(c.staff_code, c.in_buffer);
    EXPECT_EQ(Numbers(window, ui::kRequestList), c.listed);
    // The window is closed before the next round, because OpenBrowse replaces the thread that the
    // fixture keeps.
    Close(window);
  }

  const rt::WindowId window = OpenBrowse("E1");
  auto mirrored = driver_.window(window);
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->state.caption, "Respuestas a Requerimientos por Revisor");
  EXPECT_EQ(mirrored->description.help_id, "~Incidentes_y/o_Accidentes");
  EXPECT_EQ(kd70::VLX.PROCESO.str(), zorva::kBrwRsoRptaProcedure);
  EXPECT_EQ(Rows(window, ui::kRequestList).at(0).cells.size(), 17u);
  EXPECT_EQ(State(window, ui::kReviewerName).text, "Pérez Ana");
  EXPECT_EQ(State(window, ui::kClientName).text, "Cliente Uno");
  EXPECT_EQ(State(window, ui::kContactName).text, "Luis Gómez");
  // The browse opens on request 1, which has no responses, so there is no document for button 11
  // to open.
  EXPECT_TRUE(Rows(window, ui::kResponseList).empty());
  EXPECT_FALSE(State(window, ui::kButton11).enabled);

  // Request 3's responses, the document of the second only.
  ASSERT_TRUE(driver_.choose_row(window, ui::kRequestList, 2));
  const std::vector<rt::ListRow> responses = Rows(window, ui::kResponseList);
  ASSERT_EQ(responses.size(), 2u);
  // Cell 6 shows the description of the stored state: "2" for the first response and "3" for the
  // second.
  EXPECT_EQ(responses[0].cells[6], "Cliente");
  EXPECT_EQ(responses[1].cells[6], "Korvex");
  EXPECT_FALSE(State(window, ui::kButton11).enabled) << "a response without document";
  // Button 11 follows the highlighted response: the first has no document, and moving to the
  // second enables it.
  ASSERT_TRUE(driver_.choose_row(window, ui::kResponseList, 2));
  EXPECT_TRUE(State(window, ui::kButton11).enabled);
  EXPECT_EQ(State(window, ui::kResponseDocument).text, "/tmp/r2.doc");
  EXPECT_EQ(State(window, ui::kConclusion).text, "Atendido por teléfono");
  Close(window);
}

TEST_P(BrwRsoRpta, AFinalResponseFromItsResponseFormDropsTheRequestAtTheNextRefill) {
  const rt::WindowId window = OpenBrowse("E1");
  ASSERT_EQ(Numbers(window, ui::kRequestList), (Strings{"1", "3", "6"}));
  // The new response belongs to the highlighted request, which is the first row, number 1.
  ASSERT_TRUE(driver_.press(window, ui::kInsertResponse));
  const rt::WindowId response = Form(window);
  ASSERT_NE(response, 0);
  // The form proposes the signed-in reviewer, although OpenBrowse left "E2" in the thread's
  // request buffer.
  EXPECT_EQ(State(response, response_form::kIdFuncionario).text, "E1") << "the reviewer solves";
  ASSERT_TRUE(driver_.choose_item(response, response_form::kIndDefintiva, "1-Definitiva"));
  ASSERT_TRUE(driver_.type(response, response_form::kTiempo, "15"));
  ASSERT_TRUE(driver_.press(response, response_form::kOk));
  // Waiting for the form to close comes before the query, so that the row is read after the form
  // has finished saving.
  ASSERT_TRUE(driver_.wait_closed(response));
  EXPECT_EQ(Query("SELECT INDDEFINTIVA FROM RSOS WHERE CODACCIDENTE = 1"), (Strings{"1"}));

  // Typing in the locator makes the list refill. Request 1 now has a response in state "1", so the
  // unsolved condition leaves it out.
  ASSERT_TRUE(driver_.type(window, ui::kLocator, "3"));
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"3", "6"}));
  Close(window);
}

TEST_P(BrwRsoRpta, CambiarOpensTheRequestFormNarrowedToTheReviewer) {
  // The flag is global and keeps its value after the form closes, as the last check of this test
  // shows. Without this reset, a 1 left by an earlier test would hide a browse that fails to set
  // it.
  zorva::OpenedFromReviewer = 0;
  const rt::WindowId window = OpenBrowse("E1");
  // Row 2 is request 3, since the solved request 2 is not listed.
  ASSERT_TRUE(driver_.choose_row(window, ui::kRequestList, 2));
  ASSERT_TRUE(driver_.press(window, ui::kButton10));
  const rt::WindowId request = Form(window);
  ASSERT_NE(request, 0);
  EXPECT_EQ(zorva::OpenedFromReviewer.load(), 1);
  EXPECT_EQ(State(request, form::kDescription).text, "Requerimiento 3");
  for (const char* locked :
       {form::kDate, form::kContact, form::kApplication, form::kRequest, form::kSupportType,
        form::kReceiver, form::kDescription, form::kDocument}) {
    EXPECT_FALSE(State(request, locked).enabled) << locked;
  }
  // The reviewer field has to stay usable, because reassigning the request is what the next step
  // does.
  for (const char* usable : {form::kClient, form::kReviewer, form::kReviewerLookup,
                             form::kAttachments, form::kHistory, form::kOk, form::kCancel}) {
    EXPECT_TRUE(State(request, usable).enabled) << usable;
  }

  // Reassigned to E2: the request leaves the signed-in reviewer's list at
  // the refill, though the form left E2 in the thread's request buffer.
  ASSERT_TRUE(driver_.type(request, form::kReviewer, "E2"));
  ASSERT_TRUE(driver_.press(request, form::kOk));
  ASSERT_TRUE(driver_.wait_closed(request));
  // The stored row is checked before the list, so a failure tells a save that went wrong from a
  // list that was not refilled.
  EXPECT_EQ(Query("SELECT REVISOR FROM RSO WHERE CODACCIDENTE = 3"), (Strings{"E2"}));
  EXPECT_EQ(Numbers(window, ui::kRequestList), (Strings{"1", "6"}));
  EXPECT_EQ(zorva::OpenedFromReviewer.load(), 1);
  Close(window);
}

TEST_P(BrwRsoRpta, RightsAndRestrictionsTakeTheResponseActionsAndTheButtons) {
  // The fixture already granted "11111" for this procedure; that row goes first so that the
  // narrower rights are the only ones in force.
  run("DELETE FROM SPR WHERE PROCEDIMIENTO = ?", {zorva::kBrwRsoRptaProcedure});
  add_group_rights(zorva::kBrwRsoRptaProcedure, "11010");  // may add and delete, not change
  add_restriction(zorva::kBrwRsoRptaProcedure, ui::kButton10, "1", "d");
  const rt::WindowId window = OpenBrowse("E1");
  EXPECT_FALSE(State(window, ui::kInsertResponse).hidden);
  // A missing right hides its button, while the restriction on button 10 only disables it and
  // leaves it visible.
  EXPECT_TRUE(State(window, ui::kChangeResponse).hidden);
  EXPECT_FALSE(State(window, ui::kDeleteResponse).hidden);
  EXPECT_FALSE(State(window, ui::kButton10).enabled);
  EXPECT_FALSE(State(window, ui::kButton10).hidden);
  // Request 1 has no responses, so request 3 is highlighted to have a response row to double-click
  // and right-click.
  ASSERT_TRUE(driver_.choose_row(window, ui::kRequestList, 2));
  ASSERT_TRUE(driver_.open_row(window, ui::kResponseList, 1));
  ASSERT_TRUE(driver_.right_click(window, ui::kResponseList, 1));
  // The one open window is the browse itself; a second would be the response form.
  EXPECT_EQ(driver_.open_windows().size(), 1u) << "no change by double-click";
  EXPECT_TRUE(driver_.menus().empty()) << "no context menu";
  Close(window);
}

// What the host opens when the reviewer chooses the desktop's notice of a
// request assigned to them.
TEST_P(BrwRsoRpta, OpenedAtARequestHighlightsItOrTheOneAfterIt) {
  // The table holds this entry under the same name as the plain procedure and tells them apart by
  // kind. Its function is stored under the common type and must be cast back to the signature that
  // takes a request number before it is called.
  const auto at =
      reinterpret_cast<zorva_procedure_at>(Export("ZORVA:BRWRSORPTA", ZORVA_EXPORT_PROCEDURE_AT));
  ASSERT_NE(at, nullptr);
  struct AtCase {
    long request;
    int row;
  };
  // Rows count from 1 over the open requests 1, 3 and 6. Request 2 is solved and not listed, so
  // the highlight falls on the next higher number, 3, in row 2.
  const AtCase cases[] = {
      {3, 2},
      {6, 3},
      {2, 2},  // solved since: the next open one
      {1, 1},
  };
  const Strings listed = {"1", "3", "6"};
  kd70::VLX.IDFUSR = "E1";
  for (const AtCase& c : cases) {
    SCOPED_TRACE("request " + std::to_string(c.request));
    // The lambda copies the function and the case because it runs on the window's own thread.
    thread_ = driver_.start([at, c] { at(c.request); });
    auto window = driver_.wait_window(thread_);
    ASSERT_TRUE(window) << window.error();
    EXPECT_EQ(Numbers(*window, ui::kRequestList), listed);
    EXPECT_EQ(State(*window, ui::kRequestList).selected_row, c.row);
    // The locator must show the number of the highlighted row, so for request 2 it reads "3" and
    // not the number asked for. Clipping removes the field's padding.
    EXPECT_EQ(rt::clip(State(*window, ui::kLocator).text), listed[c.row - 1]);
    EXPECT_EQ(State(*window, ui::kClientName).text, "Cliente Uno");
    Close(*window);
  }
}

TEST_P(SlcRsoRpta, ListsEveryRequestOfTheSignedInReviewerAndChangesNothing) {
  const zorva_export_function query = Export("ZORVA:SLCRSORPTA");
  ASSERT_NE(query, nullptr);
  struct UserCase {
    const char* staff_code;
    bool from_tree;
    Strings listed;
  };
  // Unlike the browse, the query keeps the solved request 2. The second case starts it by
  // procedure name, as the tree does, and must list the same requests as the exported function.
  const UserCase cases[] = {
      {"E1", false, {"1", "2", "3", "6"}},
      {"e1", true, {"1", "2", "3", "6"}},
      {"", false, {"5"}},
  };
  for (const UserCase& c : cases) {
    SCOPED_TRACE(std::string("user '") + c.staff_code + "'");
    kd70::VLX.IDFUSR = c.staff_code;
    thread_ = c.from_tree ? zorva::LaunchProcedure("Zorva:SlcRSOrpta") : driver_.start(query);
    ASSERT_NE(thread_, 0);
    auto window = driver_.wait_window(thread_);
    ASSERT_TRUE(window) << window.error();
    EXPECT_EQ(Numbers(*window, ui::kRequestList), c.listed);
    Close(*window);
  }

  kd70::VLX.IDFUSR = "E1";
  thread_ = driver_.start(query);
  auto window = driver_.wait_window(thread_);
  ASSERT_TRUE(window) << window.error();
  auto mirrored = driver_.window(*window);
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->state.caption, "Consultar Requerimientos por Revisor");
  EXPECT_EQ(kd70::VLX.PROCESO.str(), zorva::kSlcRsoRptaProcedure);
  for (const char* update :
       {ui::kButton10, ui::kInsertResponse, ui::kChangeResponse, ui::kDeleteResponse}) {
    // The controls that change data must be absent from the window, which is stricter than being
    // hidden or disabled.
    EXPECT_FALSE(driver_.control(*window, update)) << update << " is not in the query";
  }
  // The solved request with its final response.
  ASSERT_TRUE(driver_.choose_row(*window, ui::kRequestList, 2));
  const std::vector<rt::ListRow> responses = Rows(*window, ui::kResponseList);
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_EQ(responses[1].cells[6], "Definitiva");
  EXPECT_FALSE(State(*window, ui::kButton11).enabled);
  // Double-clicking a response would open its form in a window that allowed changes; here the
  // window count must stay at one.
  ASSERT_TRUE(driver_.open_row(*window, ui::kResponseList, 1));
  EXPECT_EQ(driver_.open_windows().size(), 1u) << "no form opens";

  // The request browse's orderings: Shift and a click on the top row, then
  // the header.
  constexpr int kDateColumn = 14;
  ASSERT_TRUE(
      driver_.press_key(*window, rt::key::kShiftMouseLeft, ui::kRequestList, 1, kDateColumn));
  // Request 6 dates from the year before the others, so ordering by date puts it first.
  EXPECT_EQ(Numbers(*window, ui::kRequestList), (Strings{"6", "1", "2", "3"}));
  constexpr int kNumberColumn = 1;
  ASSERT_TRUE(driver_.click_header(*window, ui::kRequestList, kNumberColumn));
  // The first click on the number heading is not checked; after the second the numbers run
  // downwards.
  ASSERT_TRUE(driver_.click_header(*window, ui::kRequestList, kNumberColumn));
  EXPECT_EQ(Numbers(*window, ui::kRequestList), (Strings{"6", "3", "2", "1"}));
  Close(*window);
}

// Both suite names are aliases of the same fixture class, but each needs its own line here to be
// given the engines it runs on.
ZORVA_ON_BOTH_ENGINES(BrwRsoRpta);
ZORVA_ON_BOTH_ENGINES(SlcRsoRpta);

}  // namespace
}  // namespace reviewer_test
