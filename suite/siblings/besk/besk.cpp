#include "suite/siblings/besk/besk.h"

#include "suite/siblings/besk/besk_life.h"

namespace besk {

siblings::ModuleLife& Life() {
  static siblings::ModuleLife life{"BESK"};
  return life;
}

void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings) {
  Life().Init(errors, settings);
}
void KILL() {
  Life().Kill();
}

}  // namespace besk
