/*
 * Checks which database the desk opens: the ZORVA_DB variable wins, then a settings source, then a
 * file under the user's data folder. Each case fixes the environment through ScopedVariable,
 * passes a FixedSettings or null, and compares the resulting text. The environment belongs to the
 * whole process, so each change is undone when its scope ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "suite/kd70/database_setting.h"

namespace {

class FixedSettings : public kd70::SettingsSource {
 public:
  explicit FixedSettings(std::string value) : value_(std::move(value)) {}
  // Answers for one section and key alone, so a lookup under another name gets an empty string and
  // the settings file case fails.
  std::string Fetch(std::string_view section, std::string_view key) const override {
    return section == kd70::kDatabaseSection && key == kd70::kDatabaseKey ? value_ : "";
  }

 private:
  std::string value_;
};

// Sets or unsets an environment variable for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied before Set runs, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    Set(value);
  }
  // A variable that did not exist is held as nullopt and is unset again, not left blank.
  ~ScopedVariable() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Kept as a pointer, so the name must outlive this object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Kd70DatabaseSetting, TheEnvironmentComesFirstThenTheSettingsFileThenTheDataFolder) {
  struct Case {
    const char* what;
    std::optional<std::string> variable;
    std::optional<std::string> ini;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"environment", "postgresql://desk@127.0.0.1/zorva", "/tmp/ini.db",
       "postgresql://desk@127.0.0.1/zorva"},
      {"blank environment falls through", "  ", "host=127.0.0.1 dbname=zorva",
       "host=127.0.0.1 dbname=zorva"},
      {"settings file", std::nullopt, "/srv/zorva/desk.db", "/srv/zorva/desk.db"},
      {"default", std::nullopt, std::nullopt, "/home/ana/.local/share/zorva/zorva.db"},
  };
  ScopedVariable home{"HOME", "/home/ana"};
  ScopedVariable data_home{"XDG_DATA_HOME", std::nullopt};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop so that one case's value is gone before the next begins.
    ScopedVariable db{"ZORVA_DB", c.variable};
    std::optional<FixedSettings> settings;
    if (c.ini) {
      settings.emplace(*c.ini);
    }
    EXPECT_EQ(kd70::DatabaseTarget(settings ? &*settings : nullptr), c.expected);
  }
}

TEST(Kd70DatabaseSetting, TheDataFolderFollowsXdgDataHome) {
  ScopedVariable db{"ZORVA_DB", std::nullopt};
  ScopedVariable data_home{"XDG_DATA_HOME", "/var/lib/ana"};
  EXPECT_EQ(kd70::DefaultDatabaseFile(), "/var/lib/ana/zorva/zorva.db");
}

}  // namespace
