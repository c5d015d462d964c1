#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tests/suite/kd70/desk_database_test.h"
#include "tools/bulk_load.h"

namespace admin_test {

// A desk's database of its own for a load.
class BulkLoad : public kd70_test::DeskDatabaseTest {
 protected:
  // Loads `plan`, keeping each stage's last count the progress told (every
  // count within its total); false with `message` on failure.
  bool Load(const admin::BulkPlan& plan, std::map<std::string, int64_t>& last_done,
            std::string& message) {
    return admin::LoadBulk(
        connection(), plan,
        [&](std::string_view stage, int64_t done, int64_t total) {
          EXPECT_LE(done, total) << stage;
          last_done[std::string{stage}] = done;
        },
        message);
  }
};

}  // namespace admin_test
