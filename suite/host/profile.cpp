/*
 * Puts the caller's window options into the global GLO.BOTON, replacing what it held.
 */
#include "suite/host/profile.h"

#include "suite/kd70/globals.h"

namespace host {

void SetWindowOptions(std::string_view options) {
  kd70::GLO.BOTON = options;
}

}  // namespace host
