#pragma once

#include <cstdint>
#include <string>

#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"

namespace kd70_test {

// An engine test over the desk's schema, made for the year 2026 in the
// scratch database. A derived SetUp calls this one first and returns when
// IsSkipped() or HasFatalFailure().
class DeskDatabaseTest : public testdb::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    std::string message;
    ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
  }

  // The first column of the first row of a query that must work; -1 when it
  // gives no row.
  int64_t Count(const std::string& sql) {
    auto statement = connection().prepare(sql);
    EXPECT_NE(statement, nullptr) << connection().last_error().text;
    if (!statement || statement->step() != sqldb::StepResult::kRow) {
      return -1;
    }
    return statement->column_int(0);
  }
};

}  // namespace kd70_test
