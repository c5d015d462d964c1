/*
 * Checks admin::LoadBulk by loading generated requests (RSO) and responses (RSOS) and then
 * counting rows with SQL or reading them through the record classes. The three tests look at
 * different sides of a load: numbering, progress and solved marks; the parties that requests refer
 * to; and the spread of requests over days. The plans fix the year and the sizes, so the expected
 * numbers follow from the plan by arithmetic and have to change with it. SQL that differs between
 * PostgreSQL and SQLite is chosen at run time.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "suite/kd70/files.h"
#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"
#include "tests/tools/bulk_load_fixture.h"
#include "tools/bulk_load.h"

namespace {

using admin_test::BulkLoad;
using kd70::Access;

TEST_P(BulkLoad, OldYearsComeFirstThisYearAfterAndTheRowsReadBackThroughTheRecords) {
  admin::BulkPlan plan;
  plan.old_requests = 500;
  plan.current_requests = 90;
  plan.responses_per_request = 3;
  plan.this_year = 2026;
  std::map<std::string, int64_t> last_done;
  std::string message;
  ASSERT_TRUE(Load(plan, last_done, message)) << message;
  // The map keeps the last count told for each stage, here 500 + 90; a stage that was never told
  // would read as 0 and fail.
  EXPECT_EQ(last_done["requerimientos"], 590);
  EXPECT_EQ(last_done["respuestas"], 590 * 3);
  EXPECT_EQ(last_done["índice de búsqueda"], 590) << "the search index is built after the load";
  EXPECT_EQ(last_done["marca de resueltos"], 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO"), 590);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSOS"), 590 * 3);
  // The 500 older requests take numbers 1 to 500, so the first of 2026 is 501.
  EXPECT_EQ(Count("SELECT MIN(CODACCIDENTE) FROM RSO A WHERE YEAR(A.FECHACCIDENTE) >= 2026"), 501)
      << "this year's requests are numbered after the older ones";
  // The older requests go back ten years at most: for 2026, no further than 2016.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO A WHERE YEAR(A.FECHACCIDENTE) < 2016"), 0);
  // A third of this year's are solved.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO A WHERE  YEAR(A.FECHACCIDENTE) >= 2026 AND  NOT "
                  "EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = "
                  "A.CODACCIDENTE )"),
            60);
  // Each request's solved mark says what its responses say, and its
  // triggers, set aside for the load, follow the next response.
  const std::string disagreeing =
      "SELECT COUNT(*) FROM RSO A WHERE A.ZORVA_RESUELTO <> CASE WHEN NOT EXISTS( SELECT 1 FROM "
      "RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = A.CODACCIDENTE ) THEN 0 ELSE 1 END";
  // Compares the stored mark with one worked out from the definitive responses, row by row, so two
  // opposite errors cannot cancel out as they could in a total.
  EXPECT_EQ(Count(disagreeing), 0);
  // Of this year's 90 requests 60 are open, which leaves 30 solved; the other 490 are older ones,
  // so 10 of the 500 older requests are open.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO WHERE ZORVA_RESUELTO = 1"), 490 + 30);
  // Request 590 already has three responses, so 4 is a free number. The total can rise by one only
  // if 590 was open before and the insert itself updates its mark.
  exec("INSERT INTO RSOS (CODACCIDENTE, CNS, INDDEFINTIVA) VALUES (590, 4, '1')");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO WHERE ZORVA_RESUELTO = 1"), 490 + 30 + 1);
  EXPECT_EQ(Count(disagreeing), 0);

  // Generated rows are read like any other: dates, clock values, stamps.
  Access().RSO.Clear();
  // The key goes into the shared record after Clear and before Fetch, which looks the row up by it
  // and fills the same record.
  kd70::RSO.CODACCIDENTE = 590;
  ASSERT_EQ(Access().RSO.Fetch("RSO:RSOLLAVE"), data::Level::kBenign);
  EXPECT_EQ(kd70::RSO.FECHACCIDENTE.year(), 2026);
  EXPECT_EQ(kd70::RSO.FECHA_REQUERIMIENTO_DATE, kd70::RSO.FECHACCIDENTE);
  EXPECT_EQ(kd70::RSO.FECHA_REQUERIMIENTO_TIME.value(), kd70::RSO.HORA.value());
  EXPECT_FALSE(kd70::RSO.REVISOR.empty());
  Access().RSOS.Clear();
  kd70::RSOS.CODACCIDENTE = 590;
  // The third response is the last generated one; number 4 was inserted above without an
  // IDFUNCIONARIO.
  kd70::RSOS.CNS = 3;
  ASSERT_EQ(Access().RSOS.Fetch("RSOS:RSOSLLLAVE"), data::Level::kBenign);
  EXPECT_EQ(kd70::RSOS.IDFUNCIONARIO, kd70::RSO.REVISOR);

  // The next request drawn follows the generated ones.
  ASSERT_EQ(Access().RSO.Prime(), data::Level::kBenign);
  // The highest number in the table is 590, so the next one is 591.
  EXPECT_EQ(kd70::RSO.CODACCIDENTE, 591);
}

TEST_P(BulkLoad, EveryPartyARequestNamesExistsAndRowsAlreadyThereAreKept) {
  Access().EMP.Clear();
  // This row is put in before the load, under a code that the load's own staff also uses, to see
  // which of the two survives.
  kd70::EMP.IDEMPLEADO = "E01";
  kd70::EMP.APELLIDO = "Gómez Restrepo";
  kd70::EMP.NOMBRE = "Ana María";
  ASSERT_EQ(Access().EMP.Insert(), data::Level::kBenign);
  admin::BulkPlan plan;
  plan.old_requests = 600;
  plan.current_requests = 300;
  plan.responses_per_request = 2;
  plan.this_year = 2026;
  plan.parties.staff = 12;
  plan.parties.clients = 150;
  std::string message;
  // No progress function is given here, so the load has to work without one.
  ASSERT_TRUE(admin::LoadBulk(connection(), plan, {}, message)) << message;

  // 12 and not 13: the employee entered beforehand counts as one of the planned staff.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EMP"), 12);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM FUN"), 12);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PRO"), 150);
  // One to three contacts a client: 50 clients of each count.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PROT"), 50 * (1 + 2 + 3));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EMP WHERE IDEMPLEADO = 'E01' AND NOMBRE = 'Ana María'"), 1)
      << "a row already present keeps its values";

  // Each query counts rows that refer to a party with no row of its own, so all of them must give
  // 0. A contact is looked up by client and contact number together, since the contact number
  // alone does not tell whose it is.
  for (const char* orphans : {
           "SELECT COUNT(*) FROM RSO A WHERE NOT EXISTS (SELECT 1 FROM EMP WHERE IDEMPLEADO = "
           "A.REVISOR)",
           "SELECT COUNT(*) FROM RSO A WHERE NOT EXISTS (SELECT 1 FROM FUN WHERE IDFUNCIONARIO = "
           "A.RECEPTOR)",
           "SELECT COUNT(*) FROM RSO A WHERE NOT EXISTS (SELECT 1 FROM PRO WHERE IDTERCERO = "
           "A.IDTERCERO)",
           "SELECT COUNT(*) FROM RSO A WHERE NOT EXISTS (SELECT 1 FROM PROT WHERE IDTERCERO = "
           "A.IDTERCERO AND IDCONTACTO = A.IDCONTACTO)",
           "SELECT COUNT(*) FROM RSOS S WHERE NOT EXISTS (SELECT 1 FROM FUN WHERE IDFUNCIONARIO "
           "= S.IDFUNCIONARIO)",
       }) {
    EXPECT_EQ(Count(orphans), 0) << orphans;
  }
  // Every staff member reviews, every client asks, and with each of its contacts.
  EXPECT_EQ(Count("SELECT COUNT(DISTINCT REVISOR) FROM RSO"), 12);
  EXPECT_EQ(Count("SELECT COUNT(DISTINCT IDTERCERO) FROM RSO"), 150);
  // 300 is also the number of contacts counted above, 50 * 6, so no contact is left without a
  // request; the 900 requests come to three for each on average.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM (SELECT DISTINCT IDTERCERO, IDCONTACTO FROM RSO) C"), 300);
  // The indexes dropped for the load are back.
  EXPECT_EQ(Count(connection().engine() == sqldb::Engine::kPostgres
                      ? "SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND "
                        "upper(indexname) IN ('RSO_RSOLLAVE2', 'RSO_REVISOR', 'RSOS_DEFINITIVA', "
                        "'RSO_ANO2025', 'RSO_ANO2026')"
                      : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND upper(name) "
                        "IN ('RSO_RSOLLAVE2', 'RSO_REVISOR', 'RSOS_DEFINITIVA', 'RSO_ANO2025', "
                        "'RSO_ANO2026')"),
            5);
}

// Requests are made a batch of numbers at a time, each batch working out
// its requests' days: the days of each period must still be evenly filled,
// in number order, across the batches' seams.
TEST_P(BulkLoad, RequestsFillTheirPeriodsDaysEvenlyInNumberOrderAcrossBatches) {
  admin::BulkPlan plan;
  // The ten years hold 3,650 days and three leap days. 41,000 requests over 3,653 days are 11 each
  // with 817 left over, so 817 days have 12 and the other 2,836 have 11.
  plan.old_requests = 41'000;
  // 500 over 365 days is one each with 135 left over, so 135 days have two.
  plan.current_requests = 500;
  plan.responses_per_request = 1;
  plan.this_year = 2025;
  std::string message;
  ASSERT_TRUE(admin::LoadBulk(connection(), plan, {}, message)) << message;

  // 2015 to 2024: 3,653 days, 11 or 12 requests each.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM (SELECT FECHACCIDENTE FROM RSO WHERE "
                  "YEAR(FECHACCIDENTE) < 2025 GROUP BY FECHACCIDENTE HAVING COUNT(*) BETWEEN 11 "
                  "AND 12) D"),
            3653);
  // 2025, a year past: 500 requests over its 365 days, one or two a day.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM (SELECT FECHACCIDENTE FROM RSO WHERE "
                  "YEAR(FECHACCIDENTE) = 2025 GROUP BY FECHACCIDENTE HAVING COUNT(*) BETWEEN 1 "
                  "AND 2) D"),
            365);
  // Each request is joined to the next number. With no gaps in the numbers, comparing neighbours
  // is enough to prove the order of the whole table.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO A JOIN RSO B ON B.CODACCIDENTE = A.CODACCIDENTE + 1 "
                  "WHERE B.FECHACCIDENTE < A.FECHACCIDENTE"),
            0)
      << "a later number is never on an earlier day";
  // PostgreSQL turns the stamp into a date, while for SQLite the first ten characters of the text
  // are the date, as in 2024-12-31.
  EXPECT_EQ(Count(on_postgres() ? "SELECT COUNT(*) FROM RSO WHERE CAST(FECHA_REQUERIMIENTO AS "
                                  "DATE) <> FECHACCIDENTE"
                                : "SELECT COUNT(*) FROM RSO WHERE substr(FECHA_REQUERIMIENTO, 1, "
                                  "10) <> FECHACCIDENTE"),
            0)
      << "each request is received on its own day";
  // The last of the older numbers falls in the last older year, so 41,001 is the first of 2025.
  EXPECT_EQ(Count("SELECT MAX(CODACCIDENTE) FROM RSO WHERE YEAR(FECHACCIDENTE) = 2024"), 41'000);

  // The responses' key, built again after the rows, holds.
  EXPECT_FALSE(connection().execute("INSERT INTO RSOS (CODACCIDENTE, CNS) VALUES (1, 1)"));
  // The setting is a PostgreSQL storage parameter, so there is nothing to look for on SQLite. The
  // table name is in lower case because PostgreSQL folds unquoted names that way.
  if (on_postgres()) {
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pg_class WHERE relname = 'rso' AND relnamespace = "
                    "(SELECT oid FROM pg_namespace WHERE nspname = current_schema()) AND "
                    "'parallel_workers=0' = ANY (reloptions)"),
              1)
        << "the requests' queries still keep to one process";
  }
}

// The tests above are parameterized, and GoogleTest runs none of them without an instantiation.
ZORVA_ON_BOTH_ENGINES(BulkLoad);

}  // namespace
