#include "platform/appkit/browse_lookups.h"

#include <gtest/gtest.h>

#include "tests/platform/appkit/tables_test.h"

namespace browsetest {
namespace {

class BrowseLookupsTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    if (!Stopped()) {
      fill(connection(), 3);
    }
  }
};

TEST_P(BrowseLookupsTest, EachRowIsReadOncePerPageAndAMissingOneLeavesTheBuffer) {
  appkit::BrowseLookups lookups;
  PAR().CODIGO = 4;
  ASSERT_EQ(lookups.Fetch(parents(), "PAR:PARLLAVE"), data::Level::kBenign);
  EXPECT_EQ(PAR().NOMBRE, "Nombre 4");
  exec("DELETE FROM PAR WHERE CODIGO = 4");

  // Read again within the same page: from memory, as it was.
  PAR().NOMBRE = "otro";
  PAR().CODIGO = 4;
  ASSERT_EQ(lookups.Fetch(parents(), "PAR:PARLLAVE"), data::Level::kBenign);
  EXPECT_EQ(PAR().NOMBRE, "Nombre 4");

  PAR().CODIGO = 999;
  for (int time = 0; time < 2; ++time) {
    EXPECT_EQ(lookups.Fetch(parents(), "PAR:PARLLAVE"), data::Level::kNotify);
    EXPECT_EQ(PAR().CODIGO, 999);
    EXPECT_EQ(PAR().NOMBRE, "Nombre 4");
  }
  EXPECT_EQ(lookups.size(), 2u);

  // The next page reads the table again.
  lookups.Clear();
  PAR().CODIGO = 4;
  EXPECT_EQ(lookups.Fetch(parents(), "PAR:PARLLAVE"), data::Level::kNotify);
  PAR().CODIGO = 6;
  ASSERT_EQ(lookups.Fetch(parents(), "PAR:PARLLAVE"), data::Level::kBenign);
  EXPECT_EQ(PAR().NOMBRE, "Nombre 6");
}

ZORVA_ON_BOTH_ENGINES(BrowseLookupsTest);

}  // namespace
}  // namespace browsetest
