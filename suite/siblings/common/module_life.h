#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

namespace siblings {

// One sibling module's link to the host: the error handler and settings
// manager its INIT was given. A non-null argument replaces the one in force,
// a null one keeps it, so a repeated INIT is harmless; KILL lets both go (the
// host destroys them afterwards), and a repeated KILL does nothing more.
class ModuleLife {
 public:
  explicit ModuleLife(std::string_view name) : name_(name) {}
  ModuleLife(const ModuleLife&) = delete;
  ModuleLife& operator=(const ModuleLife&) = delete;

  // "PEXOR", as the calls are recorded.
  std::string_view name() const { return name_; }

  void Init(appkit::ErrorClass* errors, appkit::INIClass* settings);
  void Kill();

  // The error handler the module's windows name themselves to and report
  // through: the host's while it is given, the modules' own otherwise.
  appkit::ErrorClass& Errors() const;
  // Null when the host gave none.
  appkit::INIClass* Settings() const { return settings_.load(); }
  bool Running() const { return running_.load(); }

 private:
  std::string_view name_;
  std::atomic<appkit::ErrorClass*> errors_{nullptr};
  std::atomic<appkit::INIClass*> settings_{nullptr};
  std::atomic<bool> running_{false};
};

// Every INIT and KILL of the sibling modules, in the order they came, as
// "PEXOR:INIT" or "PEXOR:KILL".
std::vector<std::string> LifecycleCalls();
void ForgetLifecycleCalls();

// The handler the sibling modules fall back on when the host gave none.
appkit::ErrorClass& OwnErrors();

}  // namespace siblings

// Defines, inside a sibling module's namespace, its ModuleLife as Life() and
// its INIT and KILL on it: every module links to the host the same way.
#define SIBLINGS_MODULE_LIFE(module_name)                             \
  siblings::ModuleLife& Life() {                                      \
    static siblings::ModuleLife life{module_name};                    \
    return life;                                                      \
  }                                                                   \
  void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings) { \
    Life().Init(errors, settings);                                    \
  }                                                                   \
  void KILL() {                                                       \
    Life().Kill();                                                    \
  }
