/*
 * Creates and tears down the module's own service objects and passes the host's on to the sibling
 * modules. Load builds and initialises them, INIT lets the host's error handler and settings take
 * over, KILL calls the siblings' kill, and Unload deletes what Load made. Atomic flags make
 * repeated calls return at once; Unload clears loaded, while the other two stay set once raised.
 */
#include "zorva/module/lifecycle.h"

#include <atomic>

#include "platform/appkit/error_class.h"
#include "platform/appkit/fuzzy.h"
#include "platform/appkit/ini_class.h"
#include "platform/appkit/translator.h"
#include "zorva/module/module_objects.h"
#include "zorva/module/module_store.h"
#include "zorva/module/sibling_modules.h"
#include "zorva/module/thread_life.h"

namespace zorva {
namespace detail {

ModuleStore& Store() {
  static constinit ModuleStore store;
  return store;
}

}  // namespace detail

namespace {

constinit std::atomic<bool> initialised{false};
constinit std::atomic<bool> killed{false};
constinit std::atomic<bool> loaded{false};

}  // namespace

void Load() {
  // exchange sets the flag and returns its old value in one step, so of two threads calling
  // together just one goes on.
  if (loaded.exchange(true)) {
    return;
  }
  detail::ModuleStore& store = detail::Store();
  DocumentPath.clear();
  MessageFileName.clear();
  store.translator = new appkit::TranslatorClass;
  store.fuzzy = new appkit::FuzzyClass;
  store.errors = new appkit::ErrorClass;
  store.ini = new appkit::INIClass;
  // The status source gives each thread its own; the loading thread's is
  // built here.
  ModuleErrorStatus();
  store.errors->Init(&ModuleErrorStatus);
  store.ini->Init(kSettingsFile);
  SettingsManager = store.ini;
  appkit::ErrorClass* none = nullptr;
  // Installs the module's handler only when none is set; one already in place is kept.
  ErrorHandler.compare_exchange_strong(none, store.errors);
  store.translator->Init();
  store.fuzzy->Init();
  store.fuzzy->SetOption(appkit::FuzzyClass::kIgnoreCase, 1);
  store.fuzzy->SetOption(appkit::FuzzyClass::kWholeWords, 0);
}

void Unload() {
  if (!loaded.exchange(false)) {
    return;
  }
  detail::ModuleStore& store = detail::Store();
  store.fuzzy->Kill();
  store.translator->Kill();
  store.ini->Kill();
  // The shared pointers are cleared before the deletes below, so they aren't left pointing at
  // deleted objects.
  SettingsManager = nullptr;
  ErrorHandler = nullptr;
  // The data module is the host's too and outlives the module: none of its
  // file managers may keep reporting to the handler about to go.
  for (data::FileManager* file : kd70::AllFileManagers()) {
    if (file->Errors() == store.errors) {
      file->SetErrors(nullptr);
    }
  }
  delete store.ini;
  store.ini = nullptr;
  delete store.errors;
  store.errors = nullptr;
  delete store.translator;
  store.translator = nullptr;
  delete store.fuzzy;
  store.fuzzy = nullptr;
}

void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings) {
  if (initialised.exchange(true)) {
    return;
  }
  // A null argument leaves the current handler in place, and likewise the settings below.
  if (errors != nullptr) {
    ErrorHandler = errors;
  }
  if (settings != nullptr) {
    SettingsManager = settings;
  }
  kd70::SetErrorsOnAll(ErrorHandler.load());
  // The siblings get the arguments as passed, null included, not the values settled above.
  for (const SiblingModule& module : SiblingModules()) {
    module.init(errors, settings);
  }
}

void KILL() {
  if (killed.exchange(true)) {
    return;
  }
  for (const SiblingModule& module : SiblingModules()) {
    module.kill();
  }
}

bool Initialised() {
  return initialised.load();
}

bool Killed() {
  return killed.load();
}

}  // namespace zorva
