// The modules' INIT and KILL, called in the order the support module calls them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/appkit/error_class.h"
#include "platform/appkit/ini_class.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/siblings.h"

namespace siblings_test {
namespace {

// The order here, in KillAll and in the list inside Calls must stay the same, because the test
// compares the whole recorded sequence.
void InitAll(appkit::ErrorClass* errors, appkit::INIClass* settings) {
  tavi1::INIT(errors, settings);
  pex::INIT(errors, settings);
  tavi0::INIT(errors, settings);
  crola::INIT(errors, settings);
  fando::INIT(errors, settings);
  mirt::INIT(errors, settings);
  hurna::INIT(errors, settings);
  besk::INIT(errors, settings);
}

void KillAll() {
  tavi1::KILL();
  pex::KILL();
  tavi0::KILL();
  crola::KILL();
  fando::KILL();
  mirt::KILL();
  hurna::KILL();
  besk::KILL();
}

// Builds the expected record of one full round, such as "TAVI1:INIT" first and "BESK:INIT" last.
// The pex module is recorded as PEXOR.
std::vector<std::string> Calls(const std::string& what) {
  std::vector<std::string> calls;
  for (const char* module :
       {"TAVI1", "PEXOR", "TAVI0", "CROLA", "FANDO", "MIRT", "HURNA", "BESK"}) {
    calls.push_back(std::string(module) + ":" + what);
  }
  return calls;
}

// Two rounds of INIT and two of KILL over eight modules must leave exactly 32 entries, so a
// repeated call is recorded too and not swallowed.
TEST(SiblingLifecycle, CallsAreRecordedInOrderAndRepeatingThemIsHarmless) {
  // The record outlives a single test, so earlier entries are dropped before the comparison.
  siblings::ForgetLifecycleCalls();
  appkit::ErrorClass errors;
  errors.Init();
  appkit::INIClass settings;
  InitAll(&errors, &settings);
  // The second round passes null for both objects, which a module must accept once it is running.
  InitAll(nullptr, nullptr);
  KillAll();
  KillAll();
  std::vector<std::string> expected = Calls("INIT");
  const auto again = Calls("INIT");
  expected.insert(expected.end(), again.begin(), again.end());
  for (int i = 0; i < 2; ++i) {
    const auto kills = Calls("KILL");
    expected.insert(expected.end(), kills.begin(), kills.end());
  }
  EXPECT_EQ(siblings::LifecycleCalls(), expected);
}

// Works on a ModuleLife of its own, apart from the eight modules. Handlers are compared by
// address, so the test proves that the host's very object is used and not a copy.
TEST(SiblingLifecycle, ModuleKeepsTheHostsObjectsUntilKill) {
  appkit::ErrorClass errors;
  errors.Init();
  appkit::INIClass settings;
  siblings::ModuleLife life{"TEST"};
  EXPECT_EQ(&life.Errors(), &siblings::OwnErrors()) << "before INIT, the modules' own handler";
  life.Init(&errors, &settings);
  life.Init(nullptr, nullptr);
  EXPECT_EQ(&life.Errors(), &errors) << "a null argument keeps the host's handler";
  EXPECT_EQ(life.Settings(), &settings);
  EXPECT_TRUE(life.Running());
  // After Kill the life must hold neither host pointer: Errors falls back to the modules' own
  // handler and Settings to null.
  life.Kill();
  EXPECT_EQ(&life.Errors(), &siblings::OwnErrors()) << "the host destroys its handler after KILL";
  EXPECT_EQ(life.Settings(), nullptr);
  EXPECT_FALSE(life.Running());
}

}  // namespace
}  // namespace siblings_test
