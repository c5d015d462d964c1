/*
 * Clicks the headers of a browse's list and compares the rows, the browse's order, the header text
 * and the sort mark with what the click should give. Expected rows come from the database through
 * a separate ORDER BY, so the browse isn't checked against itself. Commands in the script run code
 * on the open window, and text they leave in the script is written and read under its mutex. The
 * last test opens the browse twice to see whether a sort is kept.
 */
#include "platform/appkit/header_sort.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/appkit/browse_test_base.h"

namespace browsetest {
namespace {

class HeaderSortTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    // A skip in the base SetUp ends only that function, so it has to be tested here before the
    // connection is used.
    if (IsSkipped()) {
      return;
    }
    fill(connection(), 60);
  }
  // Gives the codes of the first 14 rows in the given order, as text like the cells of the list.
  // The 60 rows filled in are more than a page, so a reversed order shows a different first page.
  std::vector<std::string> first_page(const std::string& order) {
    auto all = column(connection(),
                      "SELECT CAST(CODIGO AS VARCHAR(10)) AS SHOWN FROM PAR ORDER BY " + order);
    all.resize(14);
    return all;
  }
  rt::SortIndicator mark(rt::WindowId window) {
    auto list = driver_.control(window, "?List");
    EXPECT_TRUE(list) << list.error();
    return list ? list->sort : rt::SortIndicator{};
  }
};

TEST_P(HeaderSortTest, ClicksSortAscendingThenDescendingThenRestoreTheOwnOrder) {
  BrowseScript script;
  script.header_sort = true;
  script.commands[1] = [](BrowseWindow& w) {
    std::lock_guard lock(w.script.mutex);
    w.script.text = w.parent.OrderText() + "|" + w.parent_header.MarkedHeader(3, "Prioridad");
  };
  const auto window = open(script);
  const auto state = [&] {
    command(window, 1);
    std::lock_guard lock(script.mutex);
    return script.text;
  };
  struct Click {
    int column;
    std::string order;       // as SQL
    std::string state;       // the browse's order and the marked header
    rt::SortIndicator mark;  // what the list's header shows
  };
  // Three clicks on a column go ascending, descending and back to the browse's own order; a click
  // on another column starts ascending there. CODIGO is added to break ties, but not to itself, so
  // the first click on column 1 gives the same order text as no sort and only the mark {1, false}
  // tells them apart. The text after the bar is for column 3 alone, so it has no arrow while
  // column 2 or 1 is sorted.
  const Click clicks[] = {
      {3, "PRIORIDAD, CODIGO", "PAR:PRIORIDAD, PAR:CODIGO|Prioridad \u25B2", {3, false}},
      {3, "PRIORIDAD DESC, CODIGO", "-PAR:PRIORIDAD, PAR:CODIGO|Prioridad \u25BC", {3, true}},
      {3, "CODIGO", "PAR:CODIGO|Prioridad", {}},
      {2, "NOMBRE, CODIGO", "PAR:NOMBRE, PAR:CODIGO|Prioridad", {2, false}},
      {3, "PRIORIDAD, CODIGO", "PAR:PRIORIDAD, PAR:CODIGO|Prioridad \u25B2", {3, false}},
      {1, "CODIGO", "PAR:CODIGO|Prioridad", {1, false}},
      {1, "CODIGO DESC", "-PAR:CODIGO|Prioridad", {1, true}},
  };
  EXPECT_EQ(mark(window), rt::SortIndicator{});
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.state);
    ASSERT_TRUE(driver_.click_header(window, "?List", click.column));
    EXPECT_EQ(cells(window, "?List"), first_page(click.order));
    EXPECT_EQ(state(), click.state);
    EXPECT_EQ(mark(window), click.mark);
  }
  close(window);
}

TEST_P(HeaderSortTest, ForgetsItsStateWhenTheBrowsesOwnSortChanges) {
  BrowseScript script;
  script.header_sort = true;
  // Changes the order on the browse itself and not through its header, which has to notice and
  // drop its mark.
  script.commands[1] = [](BrowseWindow& w) { w.parent.SetOrder("-PAR:CODIGO"); };
  script.commands[2] = [](BrowseWindow& w) {
    std::lock_guard lock(w.script.mutex);
    w.script.text = std::to_string(w.parent_header.SortedColumn());
  };
  const auto window = open(script);
  ASSERT_TRUE(driver_.click_header(window, "?List", 3));
  ASSERT_EQ(mark(window), (rt::SortIndicator{3, false}));
  command(window, 1);
  EXPECT_EQ(cells(window, "?List"), first_page("CODIGO DESC"));
  EXPECT_EQ(mark(window), rt::SortIndicator{});
  command(window, 2);
  {
    std::lock_guard lock(script.mutex);
    EXPECT_EQ(script.text, "0");
  }
  // A fresh start: the next click on the same column sorts ascending again.
  ASSERT_TRUE(driver_.click_header(window, "?List", 3));
  EXPECT_EQ(cells(window, "?List"), first_page("PRIORIDAD, CODIGO"));
  close(window);
}

TEST_P(HeaderSortTest, ColumnsOutsideTheTableAreNotConsumed) {
  BrowseScript script;
  script.header_sort = true;
  // Starts as true, so the check fails if the command never runs.
  bool consumed = true;
  script.commands[1] = [&](BrowseWindow& w) {
    consumed = w.parent_header.TakeEvent(rt::Event::header_pressed(w.parent.list(), 4));
  };
  const auto window = open(script);
  command(window, 1);
  EXPECT_FALSE(consumed);
  EXPECT_EQ(cells(window, "?List"), first_page("CODIGO"));
  close(window);
}

TEST_P(HeaderSortTest, KeptBetweenOpeningsOnlyWithStorage) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("zorva_header_" + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // The name of a parameterized test holds a slash, so the path has an extra level, and
  // create_directories makes both.
  std::filesystem::create_directories(folder);
  const std::string settings = (folder / "sorts.ini").string();
  struct Case {
    std::string file;
    std::string section;
    std::string reopened_order;
  };
  // Without a file name the second opening starts in the browse's own order; with one, the two
  // clicks on column 3 come back as a descending sort.
  const Case cases[] = {{"", "", "CODIGO"}, {settings, "Padres", "PRIORIDAD DESC, CODIGO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (int opening = 0; opening < 2; ++opening) {
      BrowseScript script;
      script.setup = [&](BrowseWindow& w) {
        w.parent_header.Init(w.parent, w.control("?List"),
                             *parents().table().find_key("PAR:PARLLAVE"), w.parent_view, c.file,
                             c.section);
      };
      const auto window = open(script);
      if (opening == 0) {
        ASSERT_TRUE(driver_.click_header(window, "?List", 3));
        ASSERT_TRUE(driver_.click_header(window, "?List", 3));
      } else {
        EXPECT_EQ(cells(window, "?List"), first_page(c.reopened_order));
      }
      close(window);
    }
  }
  std::filesystem::remove_all(folder);
}

ZORVA_ON_BOTH_ENGINES(HeaderSortTest);

}  // namespace
}  // namespace browsetest
