/*
 * Expands the shared SIBLINGS_MODULE_LIFE macro for DRAV, inside namespace drav.
 */
#include "suite/drav/drav_module.h"

#include "suite/siblings/common/module_life.h"

namespace drav {

SIBLINGS_MODULE_LIFE("DRAV")

}  // namespace drav
