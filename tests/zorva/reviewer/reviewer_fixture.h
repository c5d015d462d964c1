#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/zorva/requests/brw_rso_fixture.h"
#include "zorva/reviewer/reviewer_window.h"

namespace reviewer_test {

using Strings = std::vector<std::string>;

inline zorva_export_function Export(std::string_view name, int kind = ZORVA_EXPORT_PROCEDURE) {
  const zorva_export_table* table = zorva_exports();
  for (int i = 0; i < table->count; ++i) {
    if (std::string_view(table->entries[i].name) == name && table->entries[i].kind == kind) {
      return table->entries[i].function;
    }
  }
  return nullptr;
}

// Requests of reviewer E1: 1 open, 2 solved, 3 waiting in states 2 and 3
// with a response document on its second; 4 of E2, 5 without reviewer, 6 of
// the year before with its reviewer stored as "e1".
class ReviewerTest : public brw_rso_test::BrwRsoTest {
 protected:
  void SetUp() override {
    BrwRsoTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    add_employee("E2", "Rojas", "Marta");
    add_request(1, kYear);
    add_request(2, kYear, 0, "", {{1, "3", ""}, {2, "1", ""}});
    add_request(3, kYear, 0, "/tmp/req3.doc", {{1, "2", ""}, {2, "3", "/tmp/r2.doc"}});
    add_request(4, kYear);
    add_request(5, kYear);
    add_request(6, kYear - 1);
    run("UPDATE RSO SET REVISOR = ? WHERE CODACCIDENTE = 4", {"E2"});
    run("UPDATE RSO SET REVISOR = ? WHERE CODACCIDENTE = 5", {""});
    run("UPDATE RSO SET REVISOR = ? WHERE CODACCIDENTE = 6", {"e1"});
    for (const char* procedure : {zorva::kBrwRsoRptaProcedure, zorva::kSlcRsoRptaProcedure,
                                  "zorva:FrmRSO", "zorva:FrmRSOS"}) {
      add_group_rights(procedure, "11111");
    }
  }
  void TearDown() override {
    kd70::VLX.IDFUSR.clear();
    BrwRsoTest::TearDown();
  }

  // The reviewer browse through the export table, for the user signed in
  // with `staff_code`; the thread's request buffer holds another reviewer,
  // which the browse must not follow.
  rt::WindowId OpenBrowse(const std::string& staff_code, const std::string& in_buffer = "E2") {
    const zorva_export_function browse = Export("ZORVA:BRWRSORPTA");
    EXPECT_NE(browse, nullptr);
    kd70::VLX.IDFUSR = staff_code;
    thread_ = driver_.start([browse, in_buffer] {
      kd70::RSO.REVISOR = in_buffer;
      browse();
    });
    auto window = driver_.wait_window(thread_);
    EXPECT_TRUE(window) << window.error();
    return window ? *window : 0;
  }

  Strings Query(const std::string& sql) {
    Strings values;
    auto statement = connection().prepare(sql);
    EXPECT_TRUE(statement) << sql << ": " << connection().last_error().text;
    while (statement && statement->step() == sqldb::StepResult::kRow) {
      values.emplace_back(statement->column_text(0));
    }
    return values;
  }

  // The form the browse opened on its thread.
  rt::WindowId Form(rt::WindowId browse) {
    auto window = driver_.wait_window(thread_);
    EXPECT_TRUE(window) << window.error();
    EXPECT_NE(window ? *window : browse, browse);
    return window ? *window : 0;
  }
};

}  // namespace reviewer_test
