#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/suite/kd70/desk_database_test.h"

namespace admin_test {

// A desk's database of its own for a load, with a way to count its rows.
class BulkLoad : public kd70_test::DeskDatabaseTest {
 protected:
  int64_t Count(const std::string& sql) {
    auto statement = connection().prepare(sql);
    EXPECT_NE(statement, nullptr) << connection().last_error().text;
    if (!statement || statement->step() != sqldb::StepResult::kRow) {
      return -1;
    }
    return statement->column_int(0);
  }
};

}  // namespace admin_test
