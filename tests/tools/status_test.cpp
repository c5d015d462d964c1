#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/status.h"

namespace {

TEST(AdminStatus, ADatabaseIsShownWithoutItsPassword) {
  struct Case {
    std::string target;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"/srv/zorva/desk.db", "SQLite /srv/zorva/desk.db"},
      {"postgresql://desk:s3cr%40t@db.local:5432/zorva",
       "PostgreSQL postgresql://desk:***@db.local:5432/zorva"},
      {"postgres://desk@db.local/zorva", "PostgreSQL postgres://desk@db.local/zorva"},
      {"host=db.local password=s3cr3t dbname=zorva",
       "PostgreSQL host=db.local password=*** dbname=zorva"},
      {"host=db.local PASSWORD = 'a b c' dbname=zorva",
       "PostgreSQL host=db.local PASSWORD = *** dbname=zorva"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(admin::Describe(c.target), c.shown);
  }
}

}  // namespace
