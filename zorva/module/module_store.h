#pragma once

// The storage of the module-wide objects, shared by their accessors and the
// loading and unloading steps. Nothing outside zorva/module includes it.

#include <atomic>

namespace appkit {
class ErrorClass;
class FuzzyClass;
class INIClass;
class TranslatorClass;
}  // namespace appkit

namespace zorva::detail {

// Plain pointers, constant-initialised: loading may run before any of the
// library's own static objects are built, and unloading after they are gone.
struct ModuleStore {
  appkit::TranslatorClass* translator = nullptr;
  appkit::FuzzyClass* fuzzy = nullptr;
  appkit::ErrorClass* errors = nullptr;
  appkit::INIClass* ini = nullptr;
};

ModuleStore& Store();

}  // namespace zorva::detail
