#include "zorva/module/sibling_modules.h"

#include <array>
#include <atomic>
#include <string>

#include "platform/appkit/error_class.h"
#include "platform/appkit/ini_class.h"
#include "zorva/module/suite_services.h"

namespace zorva {
namespace {

// The data module reads its one setting (which database) through its own
// small interface; this hands it the host's settings manager.
class HostSettings : public kd70::SettingsSource {
 public:
  void Use(const appkit::INIClass* settings) { settings_.store(settings); }
  std::string Fetch(std::string_view section, std::string_view key) const override {
    const appkit::INIClass* settings = settings_.load();
    return settings ? settings->Fetch(section, key) : std::string{};
  }

 private:
  std::atomic<const appkit::INIClass*> settings_{nullptr};
};

// Lives as long as the process: the data module may read it whenever it
// chooses its database.
HostSettings& host_settings() {
  static HostSettings settings;
  return settings;
}

void InitKd70(appkit::ErrorClass* errors, appkit::INIClass* settings) {
  // Null stays null: the data module keeps its handlers and default setting.
  const kd70::SettingsSource* source = nullptr;
  if (settings != nullptr) {
    host_settings().Use(settings);
    source = &host_settings();
  }
  kd70::Init(errors, source);
}

void KillKd70() {
  kd70::Kill();
}

constexpr std::array kModules = {
    SiblingModule{"KD70", &InitKd70, &KillKd70},
    SiblingModule{"TAVI1", &tavi1::INIT, &tavi1::KILL},
    SiblingModule{"PEXOR", &pex::INIT, &pex::KILL},
    SiblingModule{"TAVI0", &tavi0::INIT, &tavi0::KILL},
    SiblingModule{"CROLA", &crola::INIT, &crola::KILL},
    SiblingModule{"FANDO", &fando::INIT, &fando::KILL},
    SiblingModule{"MIRT", &mirt::INIT, &mirt::KILL},
    SiblingModule{"DRAV", &drav::INIT, &drav::KILL},
    SiblingModule{"HURNA", &hurna::INIT, &hurna::KILL},
    SiblingModule{"BESK", &besk::INIT, &besk::KILL},
};

}  // namespace

std::span<const SiblingModule> SiblingModules() {
  return kModules;
}

}  // namespace zorva
