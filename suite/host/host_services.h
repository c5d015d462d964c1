#pragma once

#include <filesystem>
#include <string>

#include "platform/appkit/error_class.h"
#include "platform/appkit/ini_class.h"
#include "suite/kd70/database_setting.h"

namespace host {

// The host's settings file: ZORVA_SETTINGS when set, else zorva.ini in
// $XDG_CONFIG_HOME/zorva (or ~/.config/zorva).
std::filesystem::path DefaultSettingsFile();

// The host's own error handler and settings manager, which ZORVA:INIT hands
// to the module and its siblings. They outlive every procedure thread: the
// host destroys them only after ZORVA:KILL.
class HostServices : public kd70::SettingsSource {
 public:
  explicit HostServices(const std::filesystem::path& settings_file);
  ~HostServices() override;
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  appkit::ErrorClass& errors() { return errors_; }
  appkit::INIClass& settings() { return settings_; }

  // The data module reads the database setting through this.
  std::string Fetch(std::string_view section, std::string_view key) const override;

  // The application the user signs in to ([Sesion] APLICACION, "ZORVA" by
  // default) and the window options of the session ([Sesion] BOTON; by
  // default the 80th option on, which gives the tree the suite's caption).
  std::string Application() const;
  std::string WindowOptions() const;

  // "Avisar de solicitudes asignadas" ([Avisos] SOLICITUDES_ASIGNADAS, "S"
  // or "N"; on unless set to "N"): a reviewer is told by the desktop of a
  // request someone else assigned to them.
  bool NoticesOfAssignments() const;
  // False, with `error` set, when the settings file cannot be written.
  bool SetNoticesOfAssignments(bool on, std::string* error = nullptr);

 private:
  appkit::ErrorClass errors_;
  appkit::INIClass settings_;
};

}  // namespace host
