/*
 * Follows the kd70 module through its life on each database engine: Init prepares the database and
 * hands out the error handler, KeepCurrentYear renews the indexes when the year turns, and Kill
 * takes the handler back. The clock, the handlers and the preparation observer outlive a single
 * call, so each test must put back what it sets. A fixed clock makes the year change on demand,
 * and a recording handler shows which errors reached the host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/clock.h"
#include "suite/kd70/files.h"
#include "suite/kd70/module.h"
#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"

namespace {

class CountingReporter : public data::ErrorReporter {
 public:
  data::Level ReportFileError(const data::FileError& error) override {
    errors.push_back(error);
    // Differs from kBenign, so a caller that returns kNotify shows that the handler's answer was
    // passed on.
    return data::Level::kNotify;
  }
  std::vector<data::FileError> errors;
};

class Kd70Module : public testdb::EngineTest {
 protected:
  // Runs even when a failed ASSERT left the test before its Kill. The handler is a local of the
  // test body and is already destroyed here, so no file may keep pointing to it.
  void TearDown() override {
    rt::set_clock_source({});
    kd70::SetErrorsOnAll(nullptr);
    EngineTest::TearDown();
  }
};

TEST_P(Kd70Module, InitGivesTheHandlerToEveryFileAndKillTakesItBack) {
  CountingReporter host;
  ASSERT_EQ(kd70::Init(&host, nullptr), data::Level::kBenign);
  for (data::FileManager* file : kd70::AllFileManagers()) {
    EXPECT_EQ(file->Errors(), &host) << file->name();
  }
  // A null handler leaves the one in force.
  ASSERT_EQ(kd70::Init(nullptr, nullptr), data::Level::kBenign);
  EXPECT_EQ(kd70::Access().RSOS.Errors(), &host);

  kd70::Access().VSV.Clear();
  kd70::VSV.NOMBRE = "VSO:pathDocto";
  ASSERT_EQ(kd70::Access().VSV.Insert(), data::Level::kBenign);
  // The buffer still holds the same NOMBRE, the whole key of VSV, so the second insert is a
  // duplicate.
  EXPECT_EQ(kd70::Access().VSV.Insert(), data::Level::kNotify) << "the host's answer";
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].code, data::ErrorCode::kDuplicateKey);
  EXPECT_EQ(host.errors[0].file, "VSV");

  kd70::Kill();
  for (data::FileManager* file : kd70::AllFileManagers()) {
    EXPECT_EQ(file->Errors(), nullptr) << file->name();
  }
}

TEST_P(Kd70Module, TheYearIndexesAreRenewedWhenTheClockEntersANewYear) {
  rt::set_fixed_clock(*rt::Date::from_ymd(2026, 12, 31), *rt::ClockTime::from_hms(23, 59, 0));
  ASSERT_EQ(kd70::Init(nullptr, nullptr), data::Level::kBenign);
  std::string message;
  // The indexes cover the clock's year and the one before it. Two minutes later, in 2027, the pair
  // becomes 2026 and 2027: one year is added and 2025 is dropped.
  EXPECT_EQ(kd70::YearIndexesPresent(connection(), message), (std::vector<int>{2025, 2026}));
  rt::set_fixed_clock(*rt::Date::from_ymd(2027, 1, 1), *rt::ClockTime::from_hms(0, 1, 0));
  ASSERT_EQ(kd70::KeepCurrentYear(), data::Level::kBenign);
  EXPECT_EQ(kd70::YearIndexesPresent(connection(), message), (std::vector<int>{2026, 2027}));
  kd70::Kill();
}

TEST_P(Kd70Module, TheRenewalTellsItsSlowStepsAndTheDatabaseIsReadyAfterIt) {
  rt::set_fixed_clock(*rt::Date::from_ymd(2026, 12, 31), *rt::ClockTime::from_hms(23, 59, 0));
  std::vector<std::string> steps;
  // Set before Init, which reports its steps while it runs. The lambda refers to the local steps,
  // so the observer is removed again before the test ends.
  kd70::ObservePreparation([&steps](std::string_view step) { steps.emplace_back(step); });
  ASSERT_EQ(kd70::Init(nullptr, nullptr), data::Level::kBenign);
  EXPECT_TRUE(kd70::DatabaseReady());
  // Two kinds of index for two years make the 4 counted in the texts. At the renewal 2026 already
  // has its pair, so only the 2 for 2027 are built, and the solved requests are not marked again.
  EXPECT_EQ(steps,
            (std::vector<std::string>{
                "Marcando los requerimientos resueltos…",
                "Creando el índice de los requerimientos del año 2025 (1 de 4)…",
                "Creando el índice de los requerimientos del año 2026 (2 de 4)…",
                "Creando el índice de los requerimientos sin resolver del año 2025 (3 de 4)…",
                "Creando el índice de los requerimientos sin resolver del año 2026 (4 de 4)…",
                "Actualizando las estadísticas de los requerimientos…"}));
  steps.clear();
  rt::set_fixed_clock(*rt::Date::from_ymd(2027, 1, 1), *rt::ClockTime::from_hms(0, 1, 0));
  ASSERT_EQ(kd70::KeepCurrentYear(), data::Level::kBenign);
  EXPECT_EQ(steps,
            (std::vector<std::string>{
                "Creando el índice de los requerimientos del año 2027 (1 de 2)…",
                "Creando el índice de los requerimientos sin resolver del año 2027 (2 de 2)…",
                "Actualizando las estadísticas de los requerimientos…"}));
  kd70::ObservePreparation({});
  kd70::Kill();
}

TEST_P(Kd70Module, ASchemaNewerThanTheProgramIsRefusedInOneSentence) {
  std::string message;
  // Builds the schema first, so that there is a version row for the UPDATE to raise.
  ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
  exec("UPDATE ZORVA_SCHEMA SET VERSION = 99");
  CountingReporter host;
  EXPECT_EQ(kd70::Init(&host, nullptr), data::Level::kNotify) << "the handler's answer";
  EXPECT_FALSE(kd70::DatabaseReady());
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].message, "No se puede preparar la base de datos:");
  // Only the start and end are compared, leaving out the program's own schema version, so raising
  // that version does not break the test.
  EXPECT_TRUE(host.errors[0].engine_text.starts_with(
      "la base de datos tiene la versión 99 del esquema, más nueva que la "))
      << host.errors[0].engine_text;
  EXPECT_TRUE(host.errors[0].engine_text.ends_with(
      " que conoce este programa; use una versión más nueva del programa"))
      << host.errors[0].engine_text;
  kd70::Kill();
}

ZORVA_ON_BOTH_ENGINES(Kd70Module);

}  // namespace
