/*
 * Keeps a module's pointers to the host's error handler and settings, and records the INIT and
 * KILL calls of the modules. The pointers are atomics, while the shared record is guarded by
 * calls_mutex.
 */
#include "suite/siblings/common/module_life.h"

#include <mutex>

#include "platform/appkit/error_class.h"

namespace siblings {
namespace {

std::mutex calls_mutex;

// Callers must hold calls_mutex while they use the returned reference.
std::vector<std::string>& calls() {
  static std::vector<std::string> recorded;
  return recorded;
}

void Record(std::string_view module, std::string_view call) {
  std::lock_guard lock{calls_mutex};
  calls().push_back(std::string(module) + ":" + std::string(call));
}

}  // namespace

void ModuleLife::Init(appkit::ErrorClass* errors, appkit::INIClass* settings) {
  Record(name_, "INIT");
  if (errors != nullptr) {
    errors_.store(errors);
  }
  if (settings != nullptr) {
    settings_.store(settings);
  }
  running_.store(true);
}

void ModuleLife::Kill() {
  Record(name_, "KILL");
  errors_.store(nullptr);
  settings_.store(nullptr);
  running_.store(false);
}

appkit::ErrorClass& ModuleLife::Errors() const {
  // Loaded once, so a Kill between the test and the return cannot turn the result into a null
  // reference.
  appkit::ErrorClass* given = errors_.load();
  return given != nullptr ? *given : OwnErrors();
}

std::vector<std::string> LifecycleCalls() {
  std::lock_guard lock{calls_mutex};
  // Returns a copy made under the lock.
  return calls();
}

void ForgetLifecycleCalls() {
  std::lock_guard lock{calls_mutex};
  calls().clear();
}

appkit::ErrorClass& OwnErrors() {
  static appkit::ErrorClass* errors = [] {
    auto* made =
        new appkit::ErrorClass;  // lives as long as the process: threads may outlast statics
    made->Init();
    return made;
  }();
  return *errors;
}

}  // namespace siblings
