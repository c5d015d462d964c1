/*
 * Finds the settings file and answers the host's questions from it, adding defaults where a
 * setting is missing or blank. The constructor starts the error handler before the settings
 * manager, and the destructor ends them in reverse order.
 */
#include "suite/host/host_services.h"

#include <cstdlib>

#include "platform/runtime/text.h"

namespace host {
namespace {

constexpr std::string_view kSessionSection = "Sesion";
constexpr std::string_view kNoticesSection = "Avisos";
constexpr std::string_view kAssignmentsKey = "SOLICITUDES_ASIGNADAS";

// An unset variable and an empty one both give an empty string, so callers treat them alike.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string{} : std::string{value};
}

}  // namespace

std::filesystem::path DefaultSettingsFile() {
  if (std::string named = Environment("ZORVA_SETTINGS"); !named.empty()) {
    return named;
  }
  std::filesystem::path folder;
  if (std::string config = Environment("XDG_CONFIG_HOME"); !config.empty()) {
    folder = config;
  } else if (std::string home = Environment("HOME"); !home.empty()) {
    folder = std::filesystem::path{home} / ".config";
  } else {
    // With neither variable set, the file is sought under the working directory.
    folder = std::filesystem::current_path();
  }
  return folder / "zorva" / "zorva.ini";
}

HostServices::HostServices(const std::filesystem::path& settings_file) {
  errors_.Init();
  settings_.Init(settings_file);
}

HostServices::~HostServices() {
  settings_.Kill();
  errors_.Kill();
}

std::string HostServices::Fetch(std::string_view section, std::string_view key) const {
  return settings_.Fetch(section, key);
}

std::string HostServices::Application() const {
  std::string application{rt::clip(settings_.Fetch(kSessionSection, "APLICACION"))};
  // A value of blanks counts as missing, since it is clipped first.
  return application.empty() ? "ZORVA" : application;
}

std::string HostServices::WindowOptions() const {
  // Asks for the key, not the value, so a BOTON that is present but empty is still used.
  if (settings_.HasKey(kSessionSection, "BOTON")) {
    return settings_.Fetch(kSessionSection, "BOTON");
  }
  std::string options(80, ' ');
  // Index 79 is the 80th option.
  options[79] = 'S';
  return options;
}

bool HostServices::NoticesOfAssignments() const {
  // Case and trailing blanks do not matter: "n " also turns notices off.
  return rt::upper(rt::clip(settings_.Fetch(kNoticesSection, kAssignmentsKey))) != "N";
}

bool HostServices::SetNoticesOfAssignments(bool on, std::string* error) {
  return settings_.Update(kNoticesSection, kAssignmentsKey, on ? "S" : "N", error);
}

}  // namespace host
