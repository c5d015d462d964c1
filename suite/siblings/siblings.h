#pragma once

// The procedures of the sibling modules the support desk calls (lookups and
// registers on their tables), and each module's INIT and KILL.
#include "suite/siblings/besk/besk.h"
#include "suite/siblings/crola/crola.h"
#include "suite/siblings/fando/fando.h"
#include "suite/siblings/hurna/hurna.h"
#include "suite/siblings/mirt/mirt.h"
#include "suite/siblings/pexor/pexor.h"
#include "suite/siblings/tavi0/tavi0.h"
#include "suite/siblings/tavi1/tavi1.h"
