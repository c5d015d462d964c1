// The module's loading, INIT, KILL and unloading, observed through the data
// module's file managers and the sibling modules' own INIT and KILL. The
// one-shot flags hold for the whole process, so each case runs in a process
// of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/appkit/error_class.h"
#include "platform/appkit/fuzzy.h"
#include "platform/appkit/ini_class.h"
#include "suite/siblings/besk/besk_life.h"
#include "suite/siblings/common/module_life.h"
#include "tests/zorva/module/module_database.h"
#include "zorva/module/module_objects.h"
#include "zorva/module/thread_life.h"

namespace zorva_test {
namespace {

std::vector<std::string> SiblingCalls(const std::string& what) {
  std::vector<std::string> calls;
  for (const char* module :
       {"TAVI1", "PEXOR", "TAVI0", "CROLA", "FANDO", "MIRT", "DRAV", "HURNA", "BESK"}) {
    calls.push_back(std::string(module) + ":" + what);
  }
  return calls;
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// True when every file manager of the data module reports through `errors`.
::testing::AssertionResult AllFilesReportTo(const data::ErrorReporter* errors) {
  for (const data::FileManager* file : kd70::AllFileManagers()) {
    if (file->Errors() != errors) {
      return ::testing::AssertionFailure() << file->table().name() << " reports elsewhere";
    }
  }
  return ::testing::AssertionSuccess();
}

class Lifecycle : public ModuleDatabaseTest {
 protected:
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // Runs `scenario` in a fresh process; its failures are printed there and
  // fail the case here.
  static void InFreshProcess(const std::function<void()>& scenario) {
    EXPECT_EXIT(
        {
          siblings::ForgetLifecycleCalls();
          scenario();
          std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
  }

  appkit::ErrorClass host_errors_;
  appkit::INIClass host_settings_;
};

TEST_P(Lifecycle, LoadingBuildsTheModulesObjects) {
  InFreshProcess([] {
    EXPECT_EQ(zorva::ErrorHandler.load(), &zorva::ModuleErrors());
    EXPECT_EQ(zorva::SettingsManager.load(), &zorva::ModuleIni());
    EXPECT_EQ(zorva::ModuleIni().FileName().filename(), "ZORVA.INI");
    EXPECT_EQ(zorva::ModuleFuzzy().GetOption(appkit::FuzzyClass::kIgnoreCase), 1);
    EXPECT_EQ(zorva::ModuleFuzzy().GetOption(appkit::FuzzyClass::kWholeWords), 0);
    EXPECT_EQ(zorva::DocumentPath.str(), "");
    EXPECT_EQ(zorva::MessageFileName.str(), "");
    EXPECT_FALSE(zorva::Initialised());
    EXPECT_FALSE(zorva::Killed());
    // The module's handler reports against each thread's own status.
    zorva::ModuleErrors().SetProcedureName("zorva:BrwRSO");
    EXPECT_EQ(zorva::ModuleErrorStatus().Procedure(), "zorva:BrwRSO");
    zorva::ModuleErrors().SetProcedureName();

    zorva::Unload();
    EXPECT_EQ(zorva::ErrorHandler.load(), nullptr);
    EXPECT_EQ(zorva::SettingsManager.load(), nullptr);
    zorva::Unload();  // once only: harmless

    // A handler already in force when the module loads is kept.
    appkit::ErrorClass hosts;
    zorva::ErrorHandler = &hosts;
    zorva::Load();
    EXPECT_EQ(zorva::ErrorHandler.load(), &hosts);
    EXPECT_EQ(zorva::SettingsManager.load(), &zorva::ModuleIni());
  });
}

TEST_P(Lifecycle, SecondInitChangesNothing) {
  InFreshProcess([this] {
    zorva::INIT(&host_errors_, &host_settings_);
    EXPECT_TRUE(zorva::Initialised());
    EXPECT_EQ(zorva::ErrorHandler.load(), &host_errors_);
    EXPECT_EQ(zorva::SettingsManager.load(), &host_settings_);
    EXPECT_TRUE(AllFilesReportTo(&host_errors_));
    EXPECT_EQ(siblings::LifecycleCalls(), SiblingCalls("INIT"));
    EXPECT_EQ(besk::Life().Settings(), &host_settings_);

    appkit::ErrorClass other_errors;
    appkit::INIClass other_settings;
    zorva::INIT(&other_errors, &other_settings);
    EXPECT_EQ(zorva::ErrorHandler.load(), &host_errors_);
    EXPECT_EQ(zorva::SettingsManager.load(), &host_settings_);
    EXPECT_TRUE(AllFilesReportTo(&host_errors_));
    EXPECT_EQ(siblings::LifecycleCalls(), SiblingCalls("INIT")) << "no module started again";
    EXPECT_EQ(besk::Life().Settings(), &host_settings_);
  });
}

TEST_P(Lifecycle, InitWithNullsKeepsTheModulesOwnObjectsAndPassesTheNullsOn) {
  InFreshProcess([] {
    zorva::INIT(nullptr, nullptr);
    EXPECT_EQ(zorva::ErrorHandler.load(), &zorva::ModuleErrors());
    EXPECT_EQ(zorva::SettingsManager.load(), &zorva::ModuleIni());
    EXPECT_TRUE(AllFilesReportTo(&zorva::ModuleErrors()));
    EXPECT_EQ(siblings::LifecycleCalls(), SiblingCalls("INIT"));
    // The sibling modules were given no handler and no settings.
    EXPECT_EQ(&besk::Life().Errors(), &siblings::OwnErrors());
    EXPECT_EQ(besk::Life().Settings(), nullptr);
    EXPECT_TRUE(besk::Life().Running());

    // The data module stays with the host after unloading: no file manager
    // keeps the module's handler once it is gone.
    zorva::KILL();
    zorva::Unload();
    EXPECT_TRUE(AllFilesReportTo(nullptr));
  });
}

TEST_P(Lifecycle, KillBeforeInitEndsTheModulesAndInitStillRunsInFull) {
  InFreshProcess([this] {
    zorva::KILL();
    EXPECT_TRUE(zorva::Killed());
    EXPECT_FALSE(zorva::Initialised());
    EXPECT_EQ(siblings::LifecycleCalls(), SiblingCalls("KILL"));

    zorva::INIT(&host_errors_, &host_settings_);
    EXPECT_EQ(zorva::ErrorHandler.load(), &host_errors_);
    EXPECT_TRUE(AllFilesReportTo(&host_errors_));
    EXPECT_EQ(siblings::LifecycleCalls(), Joined(SiblingCalls("KILL"), SiblingCalls("INIT")));
    EXPECT_TRUE(besk::Life().Running());
  });
}

TEST_P(Lifecycle, SecondKillAndInitAfterKillDoNothing) {
  InFreshProcess([this] {
    zorva::INIT(&host_errors_, &host_settings_);
    zorva::KILL();
    // The data module let the host's handler go; the siblings ended.
    EXPECT_TRUE(AllFilesReportTo(nullptr));
    EXPECT_FALSE(besk::Life().Running());
    zorva::KILL();
    zorva::INIT(&host_errors_, &host_settings_);
    EXPECT_EQ(siblings::LifecycleCalls(), Joined(SiblingCalls("INIT"), SiblingCalls("KILL")));
    EXPECT_FALSE(besk::Life().Running());
    // KILL released none of the module's own objects.
    EXPECT_EQ(zorva::ModuleIni().FileName().filename(), "ZORVA.INI");
    EXPECT_EQ(zorva::ErrorHandler.load(), &host_errors_);
  });
}

ZORVA_ON_BOTH_ENGINES(Lifecycle);

}  // namespace
}  // namespace zorva_test
