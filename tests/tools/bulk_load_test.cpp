#include <gtest/gtest.h>

#include <map>
#include <string>

#include "suite/kd70/files.h"
#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"
#include "tools/bulk_load.h"

namespace {

using kd70::Access;

class BulkLoad : public testdb::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    std::string message;
    ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
  }

  int64_t Count(const std::string& sql) {
    auto statement = connection().prepare(sql);
    EXPECT_NE(statement, nullptr) << connection().last_error().text;
    if (!statement || statement->step() != sqldb::StepResult::kRow) {
      return -1;
    }
    return statement->column_int(0);
  }
};

TEST_P(BulkLoad, OldYearsComeFirstThisYearAfterAndTheRowsReadBackThroughTheRecords) {
  admin::BulkPlan plan;
  plan.old_requests = 500;
  plan.current_requests = 90;
  plan.responses_per_request = 3;
  plan.this_year = 2026;
  std::map<std::string, int64_t> last_done;
  std::string message;
  ASSERT_TRUE(admin::LoadBulk(
      connection(), plan,
      [&](std::string_view stage, int64_t done, int64_t total) {
        EXPECT_LE(done, total);
        last_done[std::string{stage}] = done;
      },
      message))
      << message;
  EXPECT_EQ(last_done["respuestas"], 590 * 3);
  EXPECT_EQ(last_done["índice de búsqueda"], 590) << "the search index is built after the load";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO"), 590);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSOS"), 590 * 3);
  EXPECT_EQ(Count("SELECT MIN(CODACCIDENTE) FROM RSO A WHERE YEAR(A.FECHACCIDENTE) >= 2026"), 501)
      << "this year's requests are numbered after the older ones";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO A WHERE YEAR(A.FECHACCIDENTE) < 2016"), 0);
  // A third of this year's are solved.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO A WHERE  YEAR(A.FECHACCIDENTE) >= 2026 AND  NOT "
                  "EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = "
                  "A.CODACCIDENTE )"),
            60);

  // Generated rows are read like any other: dates, clock values, stamps.
  Access().RSO.Clear();
  kd70::RSO.CODACCIDENTE = 590;
  ASSERT_EQ(Access().RSO.Fetch("RSO:RSOLLAVE"), data::Level::kBenign);
  EXPECT_EQ(kd70::RSO.FECHACCIDENTE.year(), 2026);
  EXPECT_EQ(kd70::RSO.FECHA_REQUERIMIENTO_DATE, kd70::RSO.FECHACCIDENTE);
  EXPECT_EQ(kd70::RSO.FECHA_REQUERIMIENTO_TIME.value(), kd70::RSO.HORA.value());
  EXPECT_FALSE(kd70::RSO.REVISOR.empty());
  Access().RSOS.Clear();
  kd70::RSOS.CODACCIDENTE = 590;
  kd70::RSOS.CNS = 3;
  ASSERT_EQ(Access().RSOS.Fetch("RSOS:RSOSLLLAVE"), data::Level::kBenign);
  EXPECT_EQ(kd70::RSOS.IDFUNCIONARIO, kd70::RSO.REVISOR);

  // The next request drawn follows the generated ones.
  ASSERT_EQ(Access().RSO.Prime(), data::Level::kBenign);
  EXPECT_EQ(kd70::RSO.CODACCIDENTE, 591);
}

ZORVA_ON_BOTH_ENGINES(BulkLoad);

}  // namespace
