#pragma once

#include <span>
#include <string_view>

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

namespace zorva {

// One module of the suite that the support module starts and ends with it.
struct SiblingModule {
  std::string_view name;  // "KD70"
  void (*init)(appkit::ErrorClass* errors, appkit::INIClass* settings);
  void (*kill)();
};

// The modules in the order their INIT and KILL are called.
std::span<const SiblingModule> SiblingModules();

}  // namespace zorva
