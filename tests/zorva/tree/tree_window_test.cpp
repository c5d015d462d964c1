// The tree window driven as a user would over a real database: opening,
// pre-selection, the buttons, searching, the flat list and resizing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/zorva/tree/tree_window.h"

namespace zorva_test {
namespace {

using TreeWindow = TreeWindowTest;

// Levels carry the open state in their sign: a negative level is a closed folder, a positive one a
// leaf or an open folder. Rows under closed folders are still in the list, so all 27 are counted
// although only the root shows. Rows are indexed from 0 here, while the selection counts from 1.
TEST_P(TreeWindow, OpensCollapsedToTheRootInTheNodesColours) {
  AllowEverything();
  const rt::WindowId window = Open();
  auto mirrored = driver_.window(window);
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->state.caption, "");
  EXPECT_EQ(mirrored->description.font, (rt::Font{"MS Sans Serif", 8}));
  EXPECT_EQ(mirrored->description.width, 233);
  const std::vector<rt::KeyCode>& keys = mirrored->state.alert_keys;
  EXPECT_NE(std::find(keys.begin(), keys.end(), rt::key::kAltF11), keys.end());
  EXPECT_NE(std::find(keys.begin(), keys.end(), rt::key::kAltF12), keys.end());
  const std::vector<rt::ListRow> rows = Rows(window, tree::kList1);
  ASSERT_EQ(rows.size(), 27u);
  EXPECT_EQ(rows[0].cells, std::vector<std::string>{"Sistema de Soporte"});
  EXPECT_EQ(rows[0].level, -1);
  EXPECT_EQ(rows[1].level, -2) << "a folder with children";
  EXPECT_EQ(rows[2].level, 3);
  EXPECT_EQ(rows[0].colours, (rt::RowColours{-1, -1, 0x000000, 0x00FFFF}));
  EXPECT_EQ(rows[1].colours, (rt::RowColours{0xFF00FF, -1, 0xFF00FF, 0x00FFFF}));
  EXPECT_EQ(rows[2].colours, (rt::RowColours{0x000080, -1, 0x000080, 0x00FFFF}));
  EXPECT_EQ(Selected(window), 1);
  const std::vector<rt::ListRow> flat = Rows(window, tree::kList2);
  ASSERT_EQ(flat.size(), 27u);
  EXPECT_EQ(flat[12].cells, std::vector<std::string>{"Empleados"});
  CloseTree(window);
  EXPECT_EQ(kd70::GlobalResponse, 0) << "the test thread's own globals are untouched";
}

// The cases pin both position and case. Seventy-nine N's put the S at place 80 and the caption
// appears; seventy-eight put it at place 79, with an N at 80, and the caption stays empty, as it
// does for a lower-case s.
TEST_P(TreeWindow, TheEightiethSuiteOptionAsksForTheSuiteCaption) {
  struct CaptionCase {
    std::string options;
    const char* caption;
  };
  const CaptionCase cases[] = {
      {std::string(79, 'N') + "S", "Sistema de Soporte"},
      {std::string(78, 'N') + "SN", ""},
      {std::string(79, 'N') + "s", ""},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.options);
    // Set before Open, because the caption is checked as the window comes up; each case closes its
    // tree before the next one starts.
    kd70::GLO.BOTON = c.options;
    const rt::WindowId window = Open();
    auto mirrored = driver_.window(window);
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->state.caption, c.caption);
    CloseTree(window);
  }
}

// What the tree should show on opening for one remembered procedure: the selected row, counted
// from 1, and whether the root and the first folder stand open.
struct PreselectionCase {
  const char* remembered;
  int selected;
  bool expanded;
};

TEST_P(TreeWindow, OpensAtTheProcedureTheSuiteWasIn) {
  AllowEverything();
  const PreselectionCase cases[] = {
      {"zorva:BrwRSO", 3, true},
      {"", 1, false},
      {"zorva:Desconocido", 1, false},
  };
  for (const PreselectionCase& c : cases) {
    SCOPED_TRACE(c.remembered);
    // Needed for each case, since an opened tree leaves its own name here, as the check below
    // shows; without it the next case would start from that name.
    kd70::VLX.PROCESO = c.remembered;
    const rt::WindowId window = Open();
    EXPECT_EQ(Selected(window), c.selected);
    const std::vector<int> levels = Levels(window);
    ASSERT_EQ(levels.size(), 27u);
    EXPECT_EQ(levels[0], c.expanded ? 1 : -1);
    EXPECT_EQ(levels[1], c.expanded ? 2 : -2);
    EXPECT_EQ(kd70::VLX.PROCESO.str(), zorva::kTreeProcedure);
    CloseTree(window);
  }
}

// With one more procedure allowed the tree has seven rows, and only rows 1 and 4 have children.
// Collapsing therefore turns 1 and 2 into -1 and -2 there, while the leaves keep their positive
// levels.
TEST_P(TreeWindow, ExpandAndCollapseAllSelectTheFirstNode) {
  Allow({"Besk:WinClaLI"});
  const rt::WindowId window = Open();
  // A user reaches the fifth node by opening the branches above it.
  ASSERT_TRUE(driver_.expand(window, tree::kList1, 1));
  ASSERT_TRUE(driver_.expand(window, tree::kList1, 4));
  ASSERT_TRUE(driver_.choose_row(window, tree::kList1, 5));
  ASSERT_TRUE(driver_.press(window, tree::kButton7));
  EXPECT_EQ(Levels(window), (std::vector<int>{1, 2, 2, 2, 3, 2, 2}));
  EXPECT_EQ(Selected(window), 1);
  // Moves the selection off the first node again, so that the collapse button has something to
  // reset.
  ASSERT_TRUE(driver_.choose_row(window, tree::kList1, 5));
  // The second press meets a tree already collapsed: the levels must stay negative, not flip back
  // to open.
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    ASSERT_TRUE(driver_.press(window, tree::kButton8));
    EXPECT_EQ(Levels(window), (std::vector<int>{-1, 2, 2, -2, 3, 2, 2}));
    EXPECT_EQ(Selected(window), 1);
  }
  CloseTree(window);
}

// Opens row 8 and picks the row below it, then checks that both opened branches stay open. Row 2,
// never opened, must still read -2, so keeping branches open may not be done by expanding
// everything.
TEST_P(TreeWindow, ANodeTheUserOpenedStaysOpenWhenTheListsAreDrawnAgain) {
  AllowEverything();
  const rt::WindowId window = Open();
  ASSERT_TRUE(driver_.expand(window, tree::kList1, 1));
  ASSERT_TRUE(driver_.expand(window, tree::kList1, 8));
  ASSERT_TRUE(driver_.choose_row(window, tree::kList1, 9));
  EXPECT_EQ(State(window, tree::kFind).text, "Requerimientos General");
  const std::vector<int> levels = Levels(window);
  EXPECT_EQ(levels[0], 1);
  EXPECT_EQ(levels[7], 2);
  EXPECT_EQ(levels[1], -2);
  CloseTree(window);
}

// Each search starts after the selected row, and a hit puts its full caption in the search box.
// The matches are thus rows 14 and 21, and a third search runs off the end and asks whether to
// start again.
TEST_P(TreeWindow, SearchingForSoporteWalksTheMatchesThenAsks) {
  AllowEverything();
  const rt::WindowId window = Open();
  ASSERT_TRUE(driver_.type(window, tree::kFind, "soporte"));
  EXPECT_EQ(Selected(window), 14) << "Tipos de Soporte under Consultas";
  EXPECT_EQ(State(window, tree::kFind).text, "Tipos de Soporte");
  EXPECT_GT(Levels(window)[7], 0) << "its folder opened to show it";
  EXPECT_EQ(State(window, tree::kList1).at.height, 377 - 88 - 1)
      << "the window's height less the tree's top and one";

  ASSERT_TRUE(driver_.type(window, tree::kFind, "Tipos de Soporte"));
  EXPECT_EQ(Selected(window), 21) << "the one under Registro";

  // The answer is queued before typing, because the question comes up while the typed text is
  // being handled.
  driver_.answer_next_message(rt::kButtonNo);
  ASSERT_TRUE(driver_.type(window, tree::kFind, "Tipos de Soporte"));
  const std::vector<rt::MessageBoxRequest> asked = driver_.messages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Search results");
  EXPECT_EQ(asked[0].text, "'Tipos de Soporte' not found.\r\n\r\nContinue search from beginning?");
  EXPECT_EQ(asked[0].icon, rt::MessageIcon::kQuestion);
  EXPECT_EQ(asked[0].buttons, rt::kButtonYes | rt::kButtonNo);
  EXPECT_EQ(Selected(window), 21) << "No leaves the selection";

  driver_.answer_next_message(rt::kButtonYes);
  ASSERT_TRUE(driver_.type(window, tree::kFind, "Tipos de Soporte"));
  EXPECT_EQ(Selected(window), 14) << "searched again from the beginning";
  CloseTree(window);
}

// Only the root's caption is known to hold this word, so a hit would show the root being searched.
// The first answer restarts the search and the second ends it; with a single Yes the question
// would come up again unanswered.
TEST_P(TreeWindow, SearchingFromTheBeginningNeverConsidersTheRoot) {
  AllowEverything();
  const rt::WindowId window = Open();
  driver_.answer_next_message(rt::kButtonYes);
  driver_.answer_next_message(rt::kButtonNo);
  ASSERT_TRUE(driver_.type(window, tree::kFind, "sistema"));
  EXPECT_EQ(driver_.messages().size(), 2u) << "asked, searched from after the root, asked again";
  EXPECT_EQ(State(window, tree::kFind).text, "sistema") << "the root was never found";
  EXPECT_EQ(Selected(window), 1);
  CloseTree(window);
}

// Case is ignored in both modes; the check box only decides between whole and partial captions.
// Row 7 contains the word and row 12 equals it, so the two modes stop at different rows.
TEST_P(TreeWindow, AnExactSearchMatchesWholeCaptions) {
  AllowEverything();
  const rt::WindowId window = Open();
  ASSERT_TRUE(driver_.check(window, tree::kExact, true));
  ASSERT_TRUE(driver_.type(window, tree::kFind, "aplicaciones"));
  EXPECT_EQ(Selected(window), 12) << "Aplicaciones, not Ayudas de Aplicaciones";
  ASSERT_TRUE(driver_.check(window, tree::kExact, false));
  // Back to the root, since a search goes on from the selection: from row 12, row 7 would lie
  // behind it.
  ASSERT_TRUE(driver_.choose_row(window, tree::kList1, 1));
  ASSERT_TRUE(driver_.type(window, tree::kFind, "aplicaciones"));
  EXPECT_EQ(Selected(window), 7) << "contained in Ayudas de Aplicaciones";
  CloseTree(window);
}

// Both lists number the nodes alike, so row 20 of the flat list is row 20 of the tree. Every level
// must be positive, which means no folder is left closed.
TEST_P(TreeWindow, TheFlatListSelectsTheSameNodeInTheExpandedTree) {
  AllowEverything();
  const rt::WindowId window = Open();
  ASSERT_TRUE(driver_.open_row(window, tree::kList2, 20));
  EXPECT_EQ(Selected(window), 20);
  for (int level : Levels(window)) {
    EXPECT_GT(level, 0);
  }
  EXPECT_FALSE(SentNotification()) << "not exact: nothing launched";
  CloseTree(window);
}

// The margins are 9 across and 89 down: 300 - 9 = 291 and 200 - 89 = 111. The top left corner must
// not move.
TEST_P(TreeWindow, ResizingGivesTheTreeTheWindowLessItsMargins) {
  const rt::WindowId window = Open();
  const rt::Rect before = State(window, tree::kList1).at;
  ASSERT_TRUE(driver_.resize(window, 300, 200));
  EXPECT_EQ(State(window, tree::kList1).at, (rt::Rect{before.x, before.y, 291, 111}));
  CloseTree(window);
}

// The restrictions are stored before the window opens. D disables its control and a blank hides
// it, while Button8, which has no restriction, stays enabled.
TEST_P(TreeWindow, SecurableControlsFollowTheirRestrictions) {
  add_restriction(zorva::kTreeProcedure, tree::kButton7, "1", "D");
  add_restriction(zorva::kTreeProcedure, tree::kFind, "1", " ");
  const rt::WindowId window = Open();
  EXPECT_FALSE(State(window, tree::kButton7).enabled);
  EXPECT_TRUE(State(window, tree::kFind).hidden);
  EXPECT_TRUE(State(window, tree::kButton8).enabled);
  CloseTree(window);
}

// Starts the tree directly, because Open expects a window and an opened notification, and here
// neither may come. The thread has to end by itself, with nothing closing it.
TEST_P(TreeWindow, AUserWithoutAccessGetsNoTree) {
  run("DELETE FROM SPR", {});
  const rt::ThreadNumber thread = driver_.start(zorva::TreeApp);
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_TRUE(driver_.open_windows().empty());
  EXPECT_FALSE(SentNotification());
}

ZORVA_ON_BOTH_ENGINES(TreeWindow);

}  // namespace
}  // namespace zorva_test
