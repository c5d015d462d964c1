/*
 * Works out the text that names the database, trying the sources in order of precedence and
 * falling back to a file path built from the user's environment.
 */
#include "suite/kd70/database_setting.h"

#include <cstdlib>
#include <filesystem>

#include "platform/runtime/text.h"

namespace kd70 {
namespace {

std::string Environment(const char* name) {
  // getenv gives null for an unset variable, from which no std::string may be built; callers see
  // unset and empty alike.
  const char* value = std::getenv(name);
  return value == nullptr ? std::string{} : std::string{value};
}

}  // namespace

std::string DefaultDatabaseFile() {
  std::filesystem::path folder;
  if (std::string data_home = Environment("XDG_DATA_HOME"); !data_home.empty()) {
    folder = data_home;
  } else if (std::string home = Environment("HOME"); !home.empty()) {
    folder = std::filesystem::path{home} / ".local" / "share";
  } else {
    folder = std::filesystem::current_path();
  }
  return (folder / "zorva" / "zorva.db").string();
}

std::string DatabaseTarget(const SettingsSource* settings) {
  std::string target{rt::clip(Environment(std::string{kDatabaseVariable}.c_str()))};
  // The settings are asked only when the variable gave nothing; a null `settings` skips this
  // source.
  if (target.empty() && settings != nullptr) {
    target = std::string{rt::clip(settings->Fetch(kDatabaseSection, kDatabaseKey))};
  }
  return target.empty() ? DefaultDatabaseFile() : target;
}

}  // namespace kd70
