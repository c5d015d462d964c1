#pragma once

#include <string>
#include <string_view>

namespace kd70 {

// Reads one setting of the host's settings file; blank when it is not set.
// The host's INI object implements it, so the data module needs nothing more
// of it than this.
class SettingsSource {
 public:
  virtual ~SettingsSource() = default;
  virtual std::string Fetch(std::string_view section, std::string_view key) const = 0;
};

// The environment variable that names the database.
inline constexpr std::string_view kDatabaseVariable = "ZORVA_DB";
// The same setting in the host's settings file.
inline constexpr std::string_view kDatabaseSection = "Datos";
inline constexpr std::string_view kDatabaseKey = "ZORVA_DB";

// The database this process uses: the environment variable when set, else the
// settings file's key, else a SQLite file in the user's data folder
// ($XDG_DATA_HOME/zorva/zorva.db, or ~/.local/share/zorva/zorva.db). A value
// beginning with "postgresql://", "postgres://" or holding "key=value" pairs
// is a PostgreSQL connection string; anything else is a SQLite file path.
std::string DatabaseTarget(const SettingsSource* settings);

// The default SQLite file, as above.
std::string DefaultDatabaseFile();

}  // namespace kd70
