/*
 * Gives the module its one ModuleLife, with INIT and KILL acting on it.
 */
#include "suite/siblings/besk/besk.h"

#include "suite/siblings/besk/besk_life.h"

namespace besk {

SIBLINGS_MODULE_LIFE("BESK")

}  // namespace besk
