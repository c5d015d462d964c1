/*
 * Drives a window with a popup menu through the headless driver, with the window's procedure on a
 * thread of its own. A right-click reaches the window as an event, the window shows the menu, and
 * the item chosen ends up in ?Shown, where the test reads it. Answers are either scripted before
 * the click or given while the menu is up.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/headless_driver.h"
#include "platform/runtime/window.h"
#include "tests/platform/runtime/assert_driven.h"

namespace rt {
namespace {

// A list of three rows whose right-click shows a menu: "&Cambiar" only on a
// row, "&Borrar" never enabled. ?Shown tells the row clicked and the item
// chosen.
void menu_window() {
  WindowDescription d;
  d.caption = "Menu";
  d.width = 200;
  d.height = 100;
  d.controls = {
      control(ControlKind::kList, "?List").format("40L(2)|M~Nombre~@s20@"),
      control(ControlKind::kString, "?Shown"),
  };
  Window w(d);
  const ControlId list = w.control("?List");
  const ControlId shown = w.control("?Shown");
  std::vector<ListRow> rows(3);
  for (int i = 0; i < 3; ++i) {
    rows[static_cast<std::size_t>(i)].cells = {"fila " + std::to_string(i + 1)};
  }
  w.set_rows(list, rows);
  w.open();
  while (std::optional<Event> e = w.accept()) {
    if (e->kind == EventKind::kCloseDown || e->kind == EventKind::kCloseWindow) {
      break;
    }
    if (e->kind == EventKind::kContextMenu) {
      // Row 0 means a click below the rows, where there is nothing to change. The result counts
      // items from 1, and 0 means that none was chosen.
      const int chosen =
          popup_menu({{{"&Insertar", true}, {"&Cambiar", e->row != 0}, {"&Borrar", false}}});
      // Row 2 clicked and its second item chosen gives "2:2:2". The last number shows whether the
      // click moved the highlight.
      w.set_text(shown, std::to_string(e->row) + ":" + std::to_string(chosen) + ":" +
                            std::to_string(w.selected_row(list)));
    }
  }
  w.close();
}

class DriverMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    thread = driver.start(menu_window);
    // The window opens on the other thread, so its id is known only after this wait.
    Driven<WindowId> w = driver.wait_window(thread);
    ASSERT_TRUE(w.ok()) << w.error();
    window = *w;
  }
  void TearDown() override {
    EXPECT_TRUE(driver.close_window(window).ok());
    EXPECT_TRUE(driver.wait_thread_end(thread).ok());
  }
  std::string shown() { return driver.control(window, "?Shown")->text; }

  HeadlessDriver driver;
  ThreadNumber thread = 0;
  WindowId window = 0;
};

TEST_F(DriverMenuTest, ScriptedChoicesAndDismissals) {
  struct Case {
    int row;
    std::optional<std::string> answer;
    std::string shown;  // row clicked : item chosen : row highlighted
  };
  const Case cases[] = {
      {2, "&Cambiar", "2:2:2"},
      {3, std::nullopt, "3:0:3"},
      {0, "&Insertar", "0:1:3"},  // below the rows: the highlight stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The answer has to be there before the click: a menu that finds none fails the step, as the
    // next test shows.
    driver.answer_next_menu(c.answer);
    ASSERT_DRIVEN(driver.right_click(window, "?List", c.row));
    EXPECT_EQ(shown(), c.shown);
  }
  EXPECT_EQ(driver.unused_answers(), 0u);
  ASSERT_EQ(driver.menus().size(), 3u);
  // The third menu came from the click below the rows, so "&Cambiar" is recorded as disabled.
  EXPECT_EQ(driver.menus()[2].items[1], (MenuItem{"&Cambiar", false}));
  EXPECT_FALSE(driver.right_click(window, "?List", 4).ok()) << "no such row";
}

TEST_F(DriverMenuTest, AnUnexpectedMenuOrChoiceFailsTheStepShowingTheMenu) {
  DriveResult step = driver.right_click(window, "?List", 1);
  ASSERT_FALSE(step.ok());
  EXPECT_NE(step.error().find("unexpected popup menu [\"&Insertar\", \"&Cambiar\", \"&Borrar\" "
                              "(disabled)] on window"),
            std::string::npos)
      << step.error();
  // The failed step leaves the menu up, and it can still be answered by hand.
  ASSERT_DRIVEN(driver.wait_popup_menu());
  ASSERT_DRIVEN(driver.answer_menu("&Insertar"));
  EXPECT_EQ(shown(), "1:1:1");

  driver.answer_next_menu("&Borrar");
  step = driver.right_click(window, "?List", 2);
  ASSERT_FALSE(step.ok());
  EXPECT_NE(step.error().find("the script chose \"&Borrar\", which it does not offer enabled"),
            std::string::npos)
      << step.error();
  DriveResult wrong = driver.answer_menu("&Borrar");
  EXPECT_FALSE(wrong.ok());
  ASSERT_DRIVEN(driver.wait_idle(window));
  // The refused item was not taken: the window got 0, as from a dismissed menu.
  EXPECT_EQ(shown(), "2:0:2");
}

}  // namespace
}  // namespace rt
