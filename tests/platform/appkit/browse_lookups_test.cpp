#include "platform/appkit/browse_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/read_scope.h"
#include "platform/sql/statement_count.h"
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

// What one fetch by key gives, read on its own: the level and the buffer.
struct Fetched {
  data::Level level;
  int32_t code;
  std::string name;
  int32_t priority;
  friend bool operator==(const Fetched&, const Fetched&) = default;
};

TEST_P(BrowseLookupsTest, RowsNotedAreReadInOneStatementAndGiveWhatFetchingEachGives) {
  // Present (2, 4, 6), missing (3, 999) and repeated codes.
  const std::vector<int32_t> codes = {4, 3, 2, 4, 999, 6, 2};
  std::vector<Fetched> alone;
  for (int32_t code : codes) {
    parents().Clear();
    PAR().CODIGO = code;
    const data::Level level = parents().TryFetch("PAR:PARLLAVE");
    alone.push_back({level, PAR().CODIGO, std::string{PAR().NOMBRE.str()}, PAR().PRIORIDAD});
  }

  appkit::BrowseLookups lookups;
  for (int32_t code : codes) {
    parents().Clear();
    PAR().CODIGO = code;
    lookups.Note(parents(), "PAR:PARLLAVE");
  }
  const std::uint64_t before = sqldb::statements_sent();
  lookups.ReadNoted();
  // One statement; on PostgreSQL its first preparation is a round trip too.
  const std::uint64_t read = sqldb::statements_sent() - before;
  EXPECT_EQ(read, engine() == sqldb::Engine::kPostgres ? 2u : 1u);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(codes[i]);
    parents().Clear();
    PAR().CODIGO = codes[i];
    const data::Level level = lookups.Fetch(parents(), "PAR:PARLLAVE");
    EXPECT_EQ((Fetched{level, PAR().CODIGO, std::string{PAR().NOMBRE.str()}, PAR().PRIORIDAD}),
              alone[i]);
  }
  EXPECT_EQ(sqldb::statements_sent() - before, read) << "every fetch came from memory";
}

TEST_P(BrowseLookupsTest, KeysOfTwoFieldsAndMoreRowsThanOneStatementAsksFor) {
  exec("DELETE FROM PAR");
  fill(connection(), 40, 40, 2);
  // Children (code, 1) and (code, 3): 40 present, 40 missing.
  appkit::BrowseLookups lookups;
  for (int i = 1; i <= 40; ++i) {
    for (int32_t cns : {1, 3}) {
      children().Clear();
      HIJ().PADRE = 2 * i;
      HIJ().CNS = cns;
      lookups.Note(children(), "HIJ:HIJLLAVE");
    }
  }
  const std::uint64_t before = sqldb::statements_sent();
  lookups.ReadNoted();
  // SQLite: 32, 32 and 16 keys, three statements of two texts. PostgreSQL:
  // the 80 keys as two arrays, one statement, prepared once.
  const std::uint64_t read = sqldb::statements_sent() - before;
  EXPECT_EQ(read, engine() == sqldb::Engine::kPostgres ? 2u : 3u);
  for (int i = 1; i <= 40; ++i) {
    for (int32_t cns : {1, 3}) {
      children().Clear();
      HIJ().PADRE = 2 * i;
      HIJ().CNS = cns;
      HIJ().NOTA = "antes";
      const data::Level level = lookups.Fetch(children(), "HIJ:HIJLLAVE");
      if (cns == 1) {
        EXPECT_EQ(level, data::Level::kBenign);
        EXPECT_EQ(HIJ().NOTA, "Nota " + std::to_string(2 * i) + ".1");
      } else {
        EXPECT_EQ(level, data::Level::kNotify);
        EXPECT_EQ(HIJ().NOTA, "antes") << "a missing row leaves the buffer";
      }
    }
  }
  EXPECT_EQ(sqldb::statements_sent() - before, read);
}

// A page's lookups of two tables: both statements started at once (one round
// trip on PostgreSQL), each table's rows as fetching them gives; when a table
// cannot be read, the other's rows still come (with the page, or asked again
// on PostgreSQL when its statement was sent after the failed one).
TEST_P(BrowseLookupsTest, TwoTablesNotedAreReadTogether) {
  exec("DELETE FROM PAR");
  fill(connection(), 4, 4, 1);
  const auto note_page = [](appkit::BrowseLookups& lookups) {
    for (int32_t code : {2, 3, 8}) {
      parents().Clear();
      PAR().CODIGO = code;
      lookups.Note(parents(), "PAR:PARLLAVE");
      children().Clear();
      HIJ().PADRE = code;
      HIJ().CNS = 1;
      lookups.Note(children(), "HIJ:HIJLLAVE");
    }
  };
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    appkit::BrowseLookups lookups;
    note_page(lookups);
    const std::uint64_t before = sqldb::statements_sent();
    lookups.ReadNoted();
    // PostgreSQL prepares each text the first time.
    EXPECT_EQ(sqldb::statements_sent() - before, on_postgres() && page == 0 ? 4u : 2u);
    for (int32_t code : {2, 3, 8}) {
      SCOPED_TRACE(code);
      parents().Clear();
      PAR().CODIGO = code;
      const bool present = code % 2 == 0;
      EXPECT_EQ(lookups.Fetch(parents(), "PAR:PARLLAVE"),
                present ? data::Level::kBenign : data::Level::kNotify);
      EXPECT_EQ(PAR().NOMBRE, present ? "Nombre " + std::to_string(code) : "");
      children().Clear();
      HIJ().PADRE = code;
      HIJ().CNS = 1;
      EXPECT_EQ(lookups.Fetch(children(), "HIJ:HIJLLAVE"),
                present ? data::Level::kBenign : data::Level::kNotify);
      EXPECT_EQ(HIJ().NOTA, present ? "Nota " + std::to_string(code) + ".1" : "");
    }
  }

  exec("DROP TABLE HIJ");
  appkit::BrowseLookups lookups;
  note_page(lookups);
  lookups.ReadNoted();
  parents().Clear();
  PAR().CODIGO = 8;
  EXPECT_EQ(lookups.Fetch(parents(), "PAR:PARLLAVE"), data::Level::kBenign);
  EXPECT_EQ(PAR().NOMBRE, "Nombre 8");
  for (int time = 0; time < 2; ++time) {
    children().Clear();
    HIJ().PADRE = 8;
    HIJ().CNS = 1;
    EXPECT_EQ(lookups.Fetch(children(), "HIJ:HIJLLAVE"), data::Level::kFatal)
        << "asked again, alone, every time";
  }
}

TEST_P(BrowseLookupsTest, InsideAReadTheNotedRowsServePlainFetchesToo) {
  appkit::BrowseLookups lookups;
  const data::ReadScope together{parents().table()};
  for (int32_t code : {2, 5}) {
    parents().Clear();
    PAR().CODIGO = code;
    lookups.Note(parents(), "PAR:PARLLAVE");
  }
  lookups.ReadNoted();
  const std::uint64_t before = sqldb::statements_sent();
  parents().Clear();
  PAR().CODIGO = 2;
  EXPECT_EQ(parents().Fetch("PAR:PARLLAVE"), data::Level::kBenign);
  EXPECT_EQ(PAR().NOMBRE, "Nombre 2");
  EXPECT_TRUE(parents().RememberedVersion()) << "an update would write the version read";
  PAR().CODIGO = 5;
  EXPECT_EQ(parents().Fetch("PAR:PARLLAVE"), data::Level::kNotify);
  EXPECT_EQ(sqldb::statements_sent(), before);
}

// Collects what the file managers report.
class Reports : public data::ErrorReporter {
 public:
  data::Level ReportFileError(const data::FileError& error) override {
    reported.push_back(error);
    return data::Level::kFatal;
  }
  std::vector<data::FileError> reported;
};

// A fill that shows the row or blanks: the row (from memory, the file then
// remembering no row, as after the Clear such a fill makes first), or a
// cleared buffer when there is none or it cannot be read (reported).
TEST_P(BrowseLookupsTest, FetchOrClearGivesTheRowOrBlanks) {
  appkit::BrowseLookups lookups;
  for (int32_t code : {2, 5}) {
    PAR().CODIGO = code;
    lookups.Note(parents(), "PAR:PARLLAVE");
  }
  lookups.ReadNoted();
  PAR().CODIGO = 4;
  ASSERT_EQ(parents().Fetch("PAR:PARLLAVE"), data::Level::kBenign);
  ASSERT_TRUE(parents().Remembered());

  PAR().CODIGO = 2;
  PAR().NOMBRE = "otro";
  EXPECT_EQ(lookups.FetchOrClear(parents(), "PAR:PARLLAVE"), data::Level::kBenign);
  EXPECT_EQ(PAR().NOMBRE, "Nombre 2");
  EXPECT_FALSE(parents().Remembered()) << "an update must not write row 4";

  PAR().CODIGO = 5;
  PAR().NOMBRE = "otro";
  EXPECT_EQ(lookups.FetchOrClear(parents(), "PAR:PARLLAVE"), data::Level::kNotify);
  EXPECT_EQ(PAR().CODIGO, 0);
  EXPECT_EQ(PAR().NOMBRE, "");

  // Not noted: fetched alone, and kept for the page.
  PAR().CODIGO = 6;
  EXPECT_EQ(lookups.FetchOrClear(parents(), "PAR:PARLLAVE"), data::Level::kBenign);
  EXPECT_EQ(PAR().NOMBRE, "Nombre 6");
  const std::uint64_t before = sqldb::statements_sent();
  PAR().CODIGO = 6;
  EXPECT_EQ(lookups.FetchOrClear(parents(), "PAR:PARLLAVE"), data::Level::kBenign);
  EXPECT_EQ(sqldb::statements_sent(), before);

  Reports reports;
  children().SetErrors(&reports);
  exec("DROP TABLE HIJ");
  HIJ().PADRE = 2;
  HIJ().CNS = 1;
  HIJ().NOTA = "antes";
  EXPECT_EQ(lookups.FetchOrClear(children(), "HIJ:HIJLLAVE"), data::Level::kFatal);
  EXPECT_EQ(HIJ().NOTA, "");
  EXPECT_EQ(reports.reported.size(), 1u);
  children().SetErrors(nullptr);
}

ZORVA_ON_BOTH_ENGINES(BrowseLookupsTest);

}  // namespace
}  // namespace browsetest
