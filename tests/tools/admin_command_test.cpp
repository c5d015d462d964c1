// zorva-admin run as an administrator runs it: what `status` does to a
// database that is there and to one that is not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/runtime/clock.h"
#include "platform/runtime/program_run.h"

namespace {

class AdminCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("zorva-admin-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  rt::ProgramOutput Admin(const std::vector<std::string>& args) {
    std::optional<rt::ProgramOutput> out =
        rt::run_capturing(ZORVA_TEST_ADMIN, args, std::chrono::seconds(60));
    EXPECT_TRUE(out);
    return out.value_or(rt::ProgramOutput{});
  }

  std::filesystem::path folder_;
};

TEST_F(AdminCommandTest, StatusOnAMissingDatabaseSaysSoAndCreatesNothing) {
  for (const std::filesystem::path& missing :
       {folder_ / "zorva.db", folder_ / "sin-carpeta" / "zorva.db"}) {
    SCOPED_TRACE(missing.string());
    const rt::ProgramOutput out = Admin({"--db", missing.string(), "status"});
    EXPECT_EQ(out.exit_status, 1);
    EXPECT_EQ(out.out, "");
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "sin-carpeta"));
  }
}

TEST_F(AdminCommandTest, StatusOnADatabaseThatIsThereShowsIt) {
  const std::string database = (folder_ / "zorva.db").string();
  ASSERT_EQ(Admin({"--db", database, "schema"}).exit_status, 0);
  const rt::ProgramOutput out = Admin({"--db", database, "status"});
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_NE(out.out.find("SQLite " + database), std::string::npos) << out.out;
  // Both kinds of year index, this year's and the year before's.
  const int year = rt::today().year();
  for (const std::string& index :
       {"RSO_ANO" + std::to_string(year - 1), "RSO_ANO" + std::to_string(year),
        "RSO_ABIERTO" + std::to_string(year - 1), "RSO_ABIERTO" + std::to_string(year)}) {
    EXPECT_NE(out.out.find(" " + index), std::string::npos) << index << "\n" << out.out;
  }
  // The schema step leaves nothing waiting for the search index.
  EXPECT_NE(out.out.find("Requerimientos en espera del índice de búsqueda: 0\n"), std::string::npos)
      << out.out;
}

}  // namespace
