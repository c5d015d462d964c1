/*
 * Checks the browse lists: a list holds one page of a table and moves it by scrolling, locating,
 * filtering and updating. Each test fills the tables, opens a window from a BrowseScript that
 * supplies its hooks and commands, drives it as a user would and compares the cells with known
 * values or plain SQL. The window runs on its own thread and shares the script with the test, so
 * the script's strings are exchanged under its mutex. The script must outlive the window: close
 * it, or wait for its thread to end, before the script goes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "tests/platform/appkit/browse_test_base.h"

namespace browsetest {
namespace {

using appkit::BrowseAction;
using rt::ScrollKind;

// Adds nothing to BrowseTest but a name of its own, under which these tests are instantiated for
// the engines.
class BrowsePagingTest : public BrowseTest {};

// Copies `count` entries from index `first`. Nothing is checked, so the caller must keep first +
// count within the vector.
std::vector<std::string> slice(const std::vector<std::string>& all, std::size_t first,
                               std::size_t count) {
  return {all.begin() + static_cast<std::ptrdiff_t>(first),
          all.begin() + static_cast<std::ptrdiff_t>(first + count)};
}

TEST_P(BrowsePagingTest, HoldsOnePageAndMovesByRowsPagesAndToBothEnds) {
  fill(connection(), 300);
  // The cast column is named SHOWN so that ORDER BY CODIGO sorts by the number; sorted as text,
  // "10" would come before "2".
  const auto all =
      column(connection(), "SELECT CAST(CODIGO AS VARCHAR(10)) AS SHOWN FROM PAR ORDER BY CODIGO");
  ASSERT_EQ(all.size(), 300u);
  BrowseScript script;
  const auto window = open(script);
  // The list is 100 units high: 9 rows show, 14 are held.
  constexpr std::size_t kPage = 14;
  EXPECT_EQ(cells(window, "?List"), slice(all, 0, kPage));
  EXPECT_EQ(selected(window, "?List"), 1);
  EXPECT_EQ(text(window, "?Locator"), "2");

  struct Step {
    ScrollKind scroll;
    std::size_t first;  // index of the page's first row in `all`
    int highlight;      // row of the page
  };
  // The steps run on one window, each from where the last one ended: 15 is 1 + 14, 286 is 300 - 14
  // and 272 is 286 - 14. Moves down end with the highlight on row 14 and moves up on row 1. After
  // the first kDown the highlighted row is therefore all[1 + 14 - 1], code 30.
  const Step steps[] = {
      {ScrollKind::kUp, 0, 1},          // already at the top: nothing before
      {ScrollKind::kDown, 1, 14},       // one row past the page
      {ScrollKind::kPageDown, 15, 14},  // a whole page further
      {ScrollKind::kBottom, 286, 14},   // the last page
      {ScrollKind::kDown, 286, 14},     // nothing after the last row
      {ScrollKind::kPageUp, 272, 1},    // a page back
      {ScrollKind::kUp, 271, 1},        // one row back
      {ScrollKind::kTop, 0, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.scroll));
    ASSERT_TRUE(driver_.scroll(window, "?List", step.scroll));
    EXPECT_EQ(cells(window, "?List"), slice(all, step.first, kPage));
    EXPECT_EQ(selected(window, "?List"), step.highlight);
    // The buffer holds the highlighted row: its bound controls show it.
    EXPECT_EQ(text(window, "?Locator"),
              all[step.first + static_cast<std::size_t>(step.highlight) - 1]);
  }
  close(window);
}

TEST_P(BrowsePagingTest, TenThousandRowsPagedToTheEndAndBackInOrder) {
  fill(connection(), 10000);
  const auto all =
      column(connection(), "SELECT CAST(CODIGO AS VARCHAR(10)) AS SHOWN FROM PAR ORDER BY CODIGO");
  BrowseScript script;
  const auto window = open(script);
  // Every row seen on the way down and on the way up, a page at a time.
  std::vector<std::string> down = cells(window, "?List");
  // The count of moves ends the loop even if a page brings no new rows; the comparison with `all`
  // then fails instead of the test hanging.
  for (std::size_t moves = 0; down.size() < all.size() && moves < all.size(); ++moves) {
    ASSERT_TRUE(driver_.scroll(window, "?List", ScrollKind::kPageDown));
    const auto page = cells(window, "?List");
    ASSERT_LE(page.size(), 14u);
    // A whole new page, or near the end the rows seen last and then the new ones.
    const auto known = std::find(page.begin(), page.end(), down.back());
    // 714 full pages give 9996 rows, so the last page overlaps: it holds indexes 9986 to 9999, the
    // last row seen (9995) is its tenth, and just the four rows after it are added.
    down.insert(down.end(), known == page.end() ? page.begin() : known + 1, page.end());
  }
  EXPECT_EQ(down, all);
  EXPECT_EQ(highlighted(window, "?List"), all.back());
  std::vector<std::string> up = cells(window, "?List");
  for (std::size_t moves = 0; up.size() < all.size() && moves < all.size(); ++moves) {
    ASSERT_TRUE(driver_.scroll(window, "?List", ScrollKind::kPageUp));
    const auto page = cells(window, "?List");
    // The mirror of the way down: what stands before the first row already seen is new. If that
    // row is not on the page, `known` is the end and the whole page goes in front.
    const auto known = std::find(page.begin(), page.end(), up.front());
    up.insert(up.begin(), page.begin(), known);
  }
  EXPECT_EQ(up, all);
  EXPECT_EQ(highlighted(window, "?List"), "2");
  close(window);
}

TEST_P(BrowsePagingTest, PageFollowsTheListsSize) {
  fill(connection(), 100);
  BrowseScript script;
  script.commands[1] = [](BrowseWindow& w) {
    w.window().set_rect(w.control("?List"), {4, 20, 280, 200});
  };
  const auto window = open(script);
  EXPECT_EQ(cells(window, "?List").size(), 14u);
  command(window, 1);  // twice as high: 19 rows show
  // The page is read again by this move, now for the larger list: 24 rows held for 19 shown, five
  // more than show, as with 14 for 9.
  ASSERT_TRUE(driver_.scroll(window, "?List", ScrollKind::kTop));
  EXPECT_EQ(cells(window, "?List").size(), 24u);
  close(window);
}

TEST_P(BrowsePagingTest, CellsGoThroughTheColumnPicturesAndTheRowFill) {
  fill(connection(), 3);
  BrowseScript script;
  const auto window = open(script);
  auto rows = driver_.rows(window, "?List");
  ASSERT_TRUE(rows) << rows.error();
  ASSERT_EQ(rows->size(), 3u);
  // The second row: code 4 and priority 4 % 7 = 4. The table has three columns; the fourth cell,
  // "P4", is made by the row fill.
  EXPECT_EQ(rows->at(1).cells, (std::vector<std::string>{"4", "Nombre 4", "4", "P4"}));
  EXPECT_EQ(text(window, "?PAR:NOMBRE"), "Nombre 2");
  close(window);
}

TEST_P(BrowsePagingTest, FilterHookRunsAtEveryFillAndAPlusAddsToTheViewsOwnCondition) {
  fill(connection(), 100);
  struct Case {
    std::string own;
    std::string filter;
    std::string where;  // the same rows in plain SQL
  };
  // Without a plus the filter replaces the view's own condition. With it, priority 3 up to code 60
  // gives 10, 24, 38 and 52; without it the rows go on past 60, to 192. The last case has no
  // condition of its own and spaces around the filter.
  const Case cases[] = {
      {"A.CODIGO <= 60", "", "CODIGO <= 60"},
      {"A.CODIGO <= 60", "+ A.PRIORIDAD = 3", "CODIGO <= 60 AND PRIORIDAD = 3"},
      {"A.CODIGO <= 60", "A.PRIORIDAD = 3", "PRIORIDAD = 3"},
      {"", " A.PRIORIDAD IN (1, 2)   ", "PRIORIDAD IN (1, 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    BrowseScript script;
    script.own_condition = c.own;
    script.filter = c.filter;
    const auto window = open(script);
    const auto expected =
        column(connection(), "SELECT CAST(CODIGO AS VARCHAR(10)) AS SHOWN FROM PAR WHERE " +
                                 c.where + " ORDER BY CODIGO");
    // Four rows are fewer than a page, so the slice must stop at the rows there are.
    EXPECT_EQ(cells(window, "?List"),
              slice(expected, 0, std::min<std::size_t>(14, expected.size())));
    close(window);
  }

  BrowseScript script;
  script.filter = "A.PRIORIDAD = 1";
  script.commands[1] = [](BrowseWindow& w) { w.parent.Refresh(); };
  const auto window = open(script);
  // Opening may fill the list more than once, so the count is taken here and the refresh must add
  // exactly one.
  const int after_open = script.filter_calls;
  EXPECT_GE(after_open, 1);
  {
    // The window's thread reads this string in its filter hook, so it is changed under the lock.
    std::lock_guard lock(script.mutex);
    script.filter = "A.PRIORIDAD = 5";
  }
  command(window, 1);
  EXPECT_EQ(script.filter_calls, after_open + 1);
  // Codes 12, 26 and so on to 194 have priority 5: 14 rows, just enough for this slice.
  EXPECT_EQ(cells(window, "?List"), slice(column(connection(),
                                                 "SELECT CAST(CODIGO AS VARCHAR(10)) AS SHOWN FROM "
                                                 "PAR WHERE PRIORIDAD = 5 ORDER BY CODIGO"),
                                          0, 14));
  close(window);
}

// Hands every file error to the test instead of a message.
class CountingReporter : public data::ErrorReporter {
 public:
  data::Level ReportFileError(const data::FileError& error) override {
    ++reports;
    last_code = error.code;
    return data::Level::kFatal;
  }
  // Atomic because errors are reported on the window's thread and read on the test's.
  std::atomic<int> reports{0};
  std::atomic<data::ErrorCode> last_code{data::ErrorCode::kNone};
};

TEST_P(BrowsePagingTest, AFilterTheDatabaseRefusesIsReportedAndListsNothing) {
  fill(connection(), 20);
  CountingReporter reporter;
  // The manager is shared by the whole process and the reporter is a local: it has to be taken off
  // again at the end, after the window that may still use it has closed.
  parents().SetErrors(&reporter);
  BrowseScript script;
  script.filter = "A.NO_SUCH_COLUMN = 1";
  const auto window = open(script);
  EXPECT_TRUE(cells(window, "?List").empty());
  // With no parent row highlighted, the child list has nothing to show either.
  EXPECT_TRUE(cells(window, "?Child").empty());
  EXPECT_GE(reporter.reports, 1);
  EXPECT_EQ(reporter.last_code, data::ErrorCode::kDatabase);
  close(window);
  parents().SetErrors(nullptr);
}

TEST_P(BrowsePagingTest, RefreshKeepsTheHighlightedRowOrTakesTheNextThatQualifies) {
  fill(connection(), 50);
  BrowseScript script;
  script.commands[1] = [](BrowseWindow& w) { w.parent.Refresh(); };
  const auto window = open(script);
  ASSERT_TRUE(driver_.choose_row(window, "?List", 5));  // code 10, priority 3
  command(window, 1);
  EXPECT_EQ(selected(window, "?List"), 5);
  EXPECT_EQ(highlighted(window, "?List"), "10");
  {
    std::lock_guard lock(script.mutex);
    script.filter = "A.PRIORIDAD <> 3";
  }
  // The new filter drops code 10, so the highlight passes to the next row that remains: 12, whose
  // priority is 5.
  command(window, 1);
  EXPECT_EQ(highlighted(window, "?List"), "12");
  EXPECT_EQ(text(window, "?Locator"), "12");
  close(window);
}

TEST_P(BrowsePagingTest, AnOrderOfUnknownLabelsIsRefusedAndTheListStaysAsItWas) {
  fill(connection(), 20);
  BrowseScript script;
  script.commands[1] = [](BrowseWindow& w) {
    // The answer and the order in force afterwards are put in one string, so the test sees both
    // that the call was refused and that the list is still ordered by PAR:CODIGO.
    const data::Level level = w.parent.SetOrder("LOC:ETIQUETA");
    std::lock_guard lock(w.script.mutex);
    w.script.text = (level == data::Level::kBenign ? "taken|" : "refused|") + w.parent.OrderText();
  };
  const auto window = open(script);
  const auto before = cells(window, "?List");
  command(window, 1);
  {
    std::lock_guard lock(script.mutex);
    EXPECT_EQ(script.text, "refused|PAR:CODIGO");
  }
  EXPECT_EQ(cells(window, "?List"), before);
  close(window);
}

TEST_P(BrowsePagingTest, EntryLocatorLandsAtOrAfterTheTypedValue) {
  fill(connection(), 300);
  BrowseScript script;
  const auto window = open(script);
  struct Case {
    std::string typed;
    std::string lands_on;
  };
  // Codes are even, so 250 is found, while 251 and 1 land on the next row, 252 and 2. 9999 lies
  // past the end and takes the last row, 600 = 2 * 300, still with a full page.
  const Case cases[] = {{"250", "250"}, {"251", "252"}, {"1", "2"}, {"9999", "600"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(driver_.type(window, "?Locator", c.typed));
    EXPECT_EQ(highlighted(window, "?List"), c.lands_on);
    EXPECT_EQ(text(window, "?Locator"), c.lands_on);
    EXPECT_EQ(cells(window, "?List").size(), 14u);
  }
  close(window);
}

TEST_P(BrowsePagingTest, ChildListFollowsTheParentsHighlight) {
  // Codes 2, 4 and 6 have three children each; rows 4 and 5, codes 8 and 10, have none.
  fill(connection(), 5, 3, 3);
  BrowseScript script;
  const auto window = open(script);
  EXPECT_EQ(cells(window, "?Child", 2),
            (std::vector<std::string>{"Nota 2.1", "Nota 2.2", "Nota 2.3"}));
  ASSERT_TRUE(driver_.choose_row(window, "?List", 3));
  EXPECT_EQ(cells(window, "?Child", 2),
            (std::vector<std::string>{"Nota 6.1", "Nota 6.2", "Nota 6.3"}));
  ASSERT_TRUE(driver_.choose_row(window, "?List", 4));  // a parent without children
  EXPECT_TRUE(cells(window, "?Child").empty());
  ASSERT_TRUE(driver_.scroll(window, "?List", ScrollKind::kTop));
  EXPECT_EQ(cells(window, "?Child").size(), 3u);
  close(window);
}

TEST_P(BrowsePagingTest, TypingInTheListStepsToMatchingRows) {
  fill(connection(), 1, 1, 12);
  BrowseScript script;
  const auto window = open(script);
  ASSERT_TRUE(driver_.focus(window, "?Child"));
  // The children are numbered 1 to 12. From 5, the key 1 goes to row 1 and not on to 10; pressed
  // again it steps to 10 and then 11, the next numbers that begin with 1.
  const std::pair<rt::KeyCode, std::string> steps[] = {
      {'5', "5"}, {'1', "1"}, {'1', "10"}, {'1', "11"}, {'9', "9"}};
  for (const auto& [key, lands_on] : steps) {
    SCOPED_TRACE(lands_on);
    ASSERT_TRUE(driver_.press_key(window, key, "?Child"));
    EXPECT_EQ(highlighted(window, "?Child"), lands_on);
  }
  // Elsewhere the keys type as usual: the list does not step.
  ASSERT_TRUE(driver_.focus(window, "?Other"));
  ASSERT_TRUE(driver_.press_key(window, '3', "?Child"));
  EXPECT_EQ(highlighted(window, "?Child"), "9");
  close(window);
}

TEST_P(BrowsePagingTest, UpdateWindowRunsForTheHighlightedRowAndTheListFollowsItsSave) {
  fill(connection(), 30);
  BrowseScript script;
  // Odd, so it is not among the filled codes and must appear between 6 and 8.
  int next_insert = 7;
  // Takes the place of an update form: it does the requested write on the highlighted row, which
  // is in the buffer, and answers 1 if the write succeeded or 2 if not. PAR() works here because
  // the hook runs on the window's thread, whose buffer it is.
  script.update_window = [&] {
    switch (script.last_request.load()) {
      case appkit::request::kInsert:
        parents().Clear();
        PAR().CODIGO = next_insert;
        PAR().NOMBRE = "Insertado";
        return parents().Insert() == data::Level::kBenign ? 1 : 2;
      case appkit::request::kChange:
        PAR().NOMBRE = "Cambiado";
        return parents().Update() == data::Level::kBenign ? 1 : 2;
      case appkit::request::kDelete:
        return parents().Delete() == data::Level::kBenign ? 1 : 2;
      default:
        return 2;
    }
  };
  const auto window = open(script);
  ASSERT_TRUE(driver_.choose_row(window, "?List", 5));  // code 10
  ASSERT_TRUE(driver_.press(window, "?Change"));
  EXPECT_EQ(script.last_request, appkit::request::kChange);
  EXPECT_EQ(selected(window, "?List"), 5);
  EXPECT_EQ(cells(window, "?List", 2)[4], "Cambiado");

  ASSERT_TRUE(driver_.press(window, "?Insert"));
  // The list moves to the row just saved, which now stands fourth: 2, 4, 6, 7.
  EXPECT_EQ(highlighted(window, "?List"), "7");
  EXPECT_EQ(text(window, "?PAR:NOMBRE"), "Insertado");

  ASSERT_TRUE(driver_.open_row(window, "?List", 2));  // double-click changes: code 4
  EXPECT_EQ(cells(window, "?List", 2)[1], "Cambiado");

  ASSERT_TRUE(driver_.choose_row(window, "?List", 3));  // code 6
  ASSERT_TRUE(driver_.press(window, "?Delete"));
  // With 6 gone, the highlight goes to the row that followed it, 7, now the third on the page.
  EXPECT_EQ(highlighted(window, "?List"), "7");
  EXPECT_EQ(cells(window, "?List", 1)[2], "7");

  // From here on the form gives up without writing, so the list must stay as it is.
  script.update_window = [] { return 2; };
  const auto before = cells(window, "?List");
  ASSERT_TRUE(driver_.press(window, "?Delete"));
  EXPECT_EQ(cells(window, "?List"), before);
  // Two changes, an insert, a delete and the delete given up: the last one counts as a request
  // too.
  EXPECT_EQ(script.update_requests, 5);
  close(window);
}

TEST_P(BrowsePagingTest, SelectLeavesTheChosenRowInTheBufferAndCompletes) {
  fill(connection(), 10);
  {
    BrowseScript script;
    const auto window = open(script);
    // The button shows only in a window opened to select.
    EXPECT_TRUE(driver_.control(window, "?Select")->hidden);
    close(window);
  }
  BrowseScript script;
  const auto window = open(script, appkit::request::kSelect);
  EXPECT_FALSE(driver_.control(window, "?Select")->hidden);
  ASSERT_TRUE(driver_.choose_row(window, "?List", 3));
  ASSERT_TRUE(driver_.press(window, "?Select"));
  // Selecting ends the window by itself, so the test waits for its thread instead of closing it;
  // after that the script's results are final.
  ASSERT_TRUE(driver_.wait_thread_end(thread_));
  EXPECT_EQ(script.response, appkit::response::kCompleted);
  EXPECT_EQ(script.chosen_code, 6);
  EXPECT_EQ(script.update_requests, 0);

  // A double-click selects too.
  BrowseScript again;
  // In a window opened to select, the double-click that would otherwise change the row chooses it:
  // row 4 is code 8.
  const auto second = open(again, appkit::request::kSelect);
  ASSERT_TRUE(driver_.open_row(second, "?List", 4));
  ASSERT_TRUE(driver_.wait_thread_end(thread_));
  EXPECT_EQ(again.response, appkit::response::kCompleted);
  EXPECT_EQ(again.chosen_code, 8);
}

TEST_P(BrowsePagingTest, WithdrawnActionsDoNothingAndLeaveTheContextMenu) {
  fill(connection(), 10);
  BrowseScript script;
  script.update_window = [] { return 2; };
  // Runs in the window and leaves the menu's texts, joined by ";", in the script for the test to
  // read. Commands 2 and 3 hold it by reference and call it after their change.
  const auto menu = [](BrowseWindow& w) {
    std::string texts;
    for (const auto& item : w.parent.ContextMenu()) {
      texts += item.text + ";";
    }
    std::lock_guard lock(w.script.mutex);
    w.script.text = texts;
  };
  script.commands[1] = menu;
  script.commands[2] = [&](BrowseWindow& w) {
    w.parent.RemoveAction(BrowseAction::kInsert);
    menu(w);
  };
  script.commands[3] = [&](BrowseWindow& w) {
    w.parent.RemoveContextMenu();
    menu(w);
  };
  const auto window = open(script);
  const auto menu_text = [&] {
    std::lock_guard lock(script.mutex);
    return script.text;
  };
  command(window, 1);
  EXPECT_EQ(menu_text(), "&Insertar;&Cambiar;&Borrar;");
  command(window, 2);
  EXPECT_EQ(menu_text(), "&Cambiar;&Borrar;");
  // The press itself goes through, but the withdrawn action must not reach the update window.
  ASSERT_TRUE(driver_.press(window, "?Insert"));
  EXPECT_EQ(script.update_requests, 0);
  ASSERT_TRUE(driver_.press(window, "?Change"));
  EXPECT_EQ(script.update_requests, 1);
  command(window, 3);
  EXPECT_EQ(menu_text(), "");
  close(window);
}

TEST_P(BrowsePagingTest, ARightClickOffersTheActionsAndCarriesOutTheOneChosen) {
  fill(connection(), 10);
  BrowseScript script;
  script.update_window = [] { return 2; };
  // Disabling the button and withdrawing the action differ in the menu: a disabled button leaves
  // its item there, greyed, while a withdrawn action takes the item away.
  script.commands[1] = [](BrowseWindow& w) { w.window().disable(w.control("?Delete")); };
  script.commands[2] = [](BrowseWindow& w) { w.parent.RemoveAction(BrowseAction::kChange); };
  script.commands[3] = [](BrowseWindow& w) { w.parent.RemoveContextMenu(); };
  const auto window = open(script);
  const auto last_menu = [&] {
    const auto menus = driver_.menus();
    return menus.empty() ? std::vector<rt::MenuItem>{} : menus.back().items;
  };

  // The answer has to be waiting before the right click, which opens the menu.
  driver_.answer_next_menu("&Cambiar");
  ASSERT_TRUE(driver_.right_click(window, "?List", 3));
  EXPECT_EQ(last_menu(), (std::vector<rt::MenuItem>{
                             {"&Insertar", true}, {"&Cambiar", true}, {"&Borrar", true}}));
  EXPECT_EQ(script.last_request, appkit::request::kChange);
  // The right click also highlights the row under it, so the change is for row 3, code 6.
  EXPECT_EQ(highlighted(window, "?List"), "6");

  command(window, 1);
  driver_.answer_next_menu(std::nullopt);
  ASSERT_TRUE(driver_.right_click(window, "?List", 2));
  EXPECT_EQ(last_menu(), (std::vector<rt::MenuItem>{
                             {"&Insertar", true}, {"&Cambiar", true}, {"&Borrar", false}}));
  EXPECT_EQ(script.update_requests, 1) << "a dismissed menu does nothing";

  command(window, 2);
  driver_.answer_next_menu("&Insertar");
  ASSERT_TRUE(driver_.right_click(window, "?List", 4));
  // The effects add up: Borrar is still disabled by the first command, and Cambiar is gone with
  // the second.
  EXPECT_EQ(last_menu(), (std::vector<rt::MenuItem>{{"&Insertar", true}, {"&Borrar", false}}));
  EXPECT_EQ(script.last_request, appkit::request::kInsert);

  command(window, 3);
  // Counted before the click, so an unchanged count proves that no menu opened.
  const std::size_t shown = driver_.menus().size();
  ASSERT_TRUE(driver_.right_click(window, "?List", 5)) << "no menu, so nothing to answer";
  EXPECT_EQ(driver_.menus().size(), shown);
  // Just the change and the insert chosen from the menus; the dismissed menu and the last click
  // add nothing.
  EXPECT_EQ(script.update_requests, 2);
  close(window);

  BrowseScript selecting;
  const auto chooser = open(selecting, appkit::request::kSelect);
  // A window opened to select offers the choice in its menu as well, and taking it ends the window
  // with row 4, code 8.
  driver_.answer_next_menu("&Seleccionar");
  ASSERT_TRUE(driver_.right_click(chooser, "?List", 4));
  ASSERT_TRUE(driver_.wait_thread_end(thread_));
  EXPECT_EQ(selecting.response, appkit::response::kCompleted);
  EXPECT_EQ(selecting.chosen_code, 8);
}

// The TEST_P bodies above run only through this instantiation, once for each engine.
ZORVA_ON_BOTH_ENGINES(BrowsePagingTest);

}  // namespace
}  // namespace browsetest
