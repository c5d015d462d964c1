#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/front_end.h"
#include "platform/runtime/headless_driver.h"
#include "platform/runtime/threads.h"
#include "tests/zorva/tree/tree_database.h"
#include "zorva/module/exports.h"
#include "zorva/tree/tree_app.h"
#include "zorva/windows/tree_app_window.h"

namespace zorva_test {

namespace tree = zorva::tree_app;

// The tree window on a thread of its own, as the host starts it, driven
// headlessly. The test's thread is the main thread the tree notifies.
class TreeWindowTest : public TreeDatabaseTest {
 protected:
  void SetUp() override {
    TreeDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    ASSERT_TRUE(rt::claim_thread_one() || rt::current_thread() == 1);
    kd70::VLX.OCULTAARBOL.clear();
    kd70::GLO.BOTON.clear();
    Allow({zorva::kTreeProcedure});
  }

  void TearDown() override {
    for (rt::ThreadNumber thread : threads_) {
      // A close-down, as the host ends a session: it reaches a tree that hid
      // itself, which no user can close.
      if (const auto window = rt::top_window(thread); window != 0) {
        (void)rt::post(window, rt::Event::close_down());
      }
      EXPECT_TRUE(driver_.wait_thread_end(thread));
    }
    TreeDatabaseTest::TearDown();
  }

  // The tree as the host finds it: by its name in the library's export table.
  static zorva_export_function TreeExport() {
    const zorva_export_table* table = zorva_exports();
    for (int i = 0; i < table->count; ++i) {
      const zorva_export& entry = table->entries[i];
      if (std::string_view(entry.name) == "ZORVA:TREEAPP" && entry.kind == ZORVA_EXPORT_PROCEDURE) {
        return entry.function;
      }
    }
    return nullptr;
  }

  // Opens the tree and takes its "opened" notification.
  rt::WindowId Open() {
    const zorva_export_function tree = TreeExport();
    EXPECT_NE(tree, nullptr);
    if (tree == nullptr) {
      return 0;
    }
    tree_thread_ = driver_.start(tree);
    threads_.push_back(tree_thread_);
    auto window = driver_.wait_window(tree_thread_);
    EXPECT_TRUE(window) << window.error();
    auto opened = driver_.wait_notification();
    EXPECT_TRUE(opened) << opened.error();
    if (opened) {
      EXPECT_EQ(opened->code, zorva::kTreeOpenedCode);
      EXPECT_EQ(opened->parameter, 0);
      EXPECT_EQ(opened->from_thread, tree_thread_);
    }
    return window ? *window : 0;
  }

  void CloseTree(rt::WindowId window) {
    ASSERT_TRUE(driver_.close_window(window));
    ASSERT_TRUE(driver_.wait_thread_end(tree_thread_));
  }

  // A notification already sent: the driver's actions return once the
  // window's thread has settled, so nothing more is on its way.
  static std::optional<rt::Notification> SentNotification() {
    return rt::receive_notification(std::chrono::milliseconds(0));
  }

  std::vector<rt::ListRow> Rows(rt::WindowId window, const char* list) {
    auto rows = driver_.rows(window, list);
    EXPECT_TRUE(rows) << rows.error();
    return rows ? *rows : std::vector<rt::ListRow>{};
  }

  std::vector<int> Levels(rt::WindowId window) {
    std::vector<int> levels;
    for (const rt::ListRow& row : Rows(window, tree::kList1)) {
      levels.push_back(row.level);
    }
    return levels;
  }

  rt::ControlState State(rt::WindowId window, const char* control) {
    auto state = driver_.control(window, control);
    EXPECT_TRUE(state) << state.error();
    return state ? *state : rt::ControlState{};
  }

  int Selected(rt::WindowId window) { return State(window, tree::kList1).selected_row; }

  bool IsHidden(rt::WindowId window) {
    auto mirrored = driver_.window(window);
    EXPECT_TRUE(mirrored) << mirrored.error();
    return mirrored && mirrored->state.hidden;
  }

  // A procedure the tree started: its thread is ended with the test.
  void Started(rt::ThreadNumber thread) { threads_.push_back(thread); }

  rt::HeadlessDriver driver_;
  rt::ThreadNumber tree_thread_ = 0;

 private:
  std::vector<rt::ThreadNumber> threads_;
};

}  // namespace zorva_test
