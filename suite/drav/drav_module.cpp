#include "suite/drav/drav_module.h"

#include "suite/siblings/common/module_life.h"

namespace drav {
namespace {

siblings::ModuleLife& Life() {
  static siblings::ModuleLife life{"DRAV"};
  return life;
}

}  // namespace

void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings) {
  Life().Init(errors, settings);
}

void KILL() {
  Life().Kill();
}

}  // namespace drav
