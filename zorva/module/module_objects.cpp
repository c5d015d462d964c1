/*
 * Defines the module-wide variables, constant-initialised so they exist before any static
 * constructor runs, and the accessors, which dereference the store's pointers unchecked and so may
 * be called only while those pointers are set.
 */
#include "zorva/module/module_objects.h"

#include "zorva/module/module_store.h"

namespace zorva {

constinit std::atomic<appkit::ErrorClass*> ErrorHandler{nullptr};
constinit std::atomic<appkit::INIClass*> SettingsManager{nullptr};

constinit kd70::SharedText<255> DocumentPath;
constinit kd70::SharedText<255> MessageFileName;
constinit kd70::SharedText<255> DocumentToOpen;
constinit std::atomic<std::uint8_t> OpenedFromReviewer{0};

appkit::TranslatorClass& ModuleTranslator() {
  return *detail::Store().translator;
}

appkit::FuzzyClass& ModuleFuzzy() {
  return *detail::Store().fuzzy;
}

appkit::ErrorClass& ModuleErrors() {
  return *detail::Store().errors;
}

appkit::INIClass& ModuleIni() {
  return *detail::Store().ini;
}

}  // namespace zorva
