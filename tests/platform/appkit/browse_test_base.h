/*
 * Runs a browse window on a thread started by the headless driver, while the test acts on it from
 * its own thread. The open helper starts that thread and waits for the window; others then post
 * commands or read what the driver reports, and close ends both window and thread. The script is
 * shared by the two threads, so it has to outlive the window's.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/appkit/request.h"
#include "platform/runtime/headless_driver.h"
#include "tests/platform/appkit/browse_window.h"
#include "tests/platform/appkit/tables_test.h"

namespace browsetest {

// A scratch database with the two tables, and the browse window run on a
// thread of its own through the headless driver.
class BrowseTest : public TablesTest {
 protected:
  // Gives 0 when no window came up. The request is copied into the thread and set before the
  // window is built.
  rt::WindowId open(BrowseScript& script, int request = appkit::request::kNone) {
    thread_ = driver_.start([&script, request] {
      appkit::ThisThreadRequests().SetRequest(request);
      BrowseWindow window(script);
      script.response = window.Execute();
      script.chosen_code = PAR().CODIGO;
    });
    auto window = driver_.wait_window(thread_);
    EXPECT_TRUE(window) << window.error();
    return window ? *window : 0;
  }

  // Runs a command of the script on the window's thread and waits for it.
  void command(rt::WindowId window, int number) {
    ASSERT_TRUE(rt::post(window, rt::Event::user(number)));
    const auto idle = driver_.wait_idle(window);
    ASSERT_TRUE(idle) << idle.error();
  }

  std::vector<std::string> cells(rt::WindowId window, std::string_view list, int column = 1) {
    std::vector<std::string> out;
    auto rows = driver_.rows(window, list);
    EXPECT_TRUE(rows) << rows.error();
    if (rows) {
      for (const rt::ListRow& row : *rows) {
        // Columns count from 1, so column 1 is cells[0]; at throws for a column the row lacks.
        out.push_back(row.cells.at(static_cast<std::size_t>(column - 1)));
      }
    }
    return out;
  }

  int selected(rt::WindowId window, std::string_view list) {
    auto state = driver_.control(window, list);
    EXPECT_TRUE(state) << state.error();
    return state ? state->selected_row : -1;
  }

  std::string text(rt::WindowId window, std::string_view control) {
    auto state = driver_.control(window, control);
    EXPECT_TRUE(state) << state.error();
    return state ? state->text : std::string{};
  }

  // The highlighted row's first cell.
  std::string highlighted(rt::WindowId window, std::string_view list) {
    const auto shown = cells(window, list);
    const int row = selected(window, list);
    // Rows count from 1: row 3 is shown[2]. The -1 of a failed read, or a row past the end, gives
    // an empty string.
    return row >= 1 && row <= static_cast<int>(shown.size())
               ? shown[static_cast<std::size_t>(row - 1)]
               : std::string{};
  }

  void close(rt::WindowId window) {
    ASSERT_TRUE(driver_.press(window, "?Close"));
    // The script's response and chosen_code are sure to be written only once the thread has ended.
    ASSERT_TRUE(driver_.wait_thread_end(thread_));
  }

  rt::HeadlessDriver driver_;
  rt::ThreadNumber thread_ = 0;
};

}  // namespace browsetest
