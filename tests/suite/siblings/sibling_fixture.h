#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/headless_driver.h"
#include "tests/support/db/engine_test.h"

namespace siblings_test {

// What a procedure left on its thread when it returned: GlobalResponse and
// the record-buffer fields asked for ("EMP:IDEMPLEADO" -> "E2").
struct Outcome {
  int response = -1;
  std::map<std::string, std::string> buffer;
};

// A scratch database with the suite's schema, and procedures run on threads
// of their own through the headless driver, as the tree and the forms run them.
class SiblingTest : public testdb::EngineTest {
 protected:
  void SetUp() override;

  // Runs one statement with text parameters bound in order.
  void Run(const std::string& sql, const std::vector<std::string>& values = {});
  // The first column of every row a query gives, as text.
  std::vector<std::string> Column(const std::string& sql);

  // Starts `procedure` with GlobalRequest `request`, after `before` ran on its
  // thread (to leave a key in a buffer, as a caller does).
  rt::ThreadNumber Launch(std::function<void()> procedure, int request,
                          std::vector<std::string> labels = {}, std::function<void()> before = {});
  Outcome Finished(rt::ThreadNumber thread);

  rt::WindowId WindowOf(rt::ThreadNumber thread);
  std::string Caption(rt::WindowId window);
  // The first `cells` cells of every row of the window's list, joined by "|".
  std::vector<std::string> Rows(rt::WindowId window, std::size_t cells = 99,
                                std::string_view list = "?List");
  int SelectedRow(rt::WindowId window, std::string_view list = "?List");

  rt::HeadlessDriver driver_;

 private:
  std::mutex mutex_;
  std::map<rt::ThreadNumber, Outcome> outcomes_;
};

}  // namespace siblings_test
