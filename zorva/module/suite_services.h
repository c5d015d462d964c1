#pragma once

// Everything the support module uses of the suite: the data module (records,
// per-thread buffers, file and relation managers, the sign-in globals,
// GlobalRequest and GlobalResponse, its INIT and KILL), the framework services
// (access checks, rights, control restrictions, the security definition,
// procedure documents, calendar, mail), user variables and SQL literals, and
// the sibling modules' procedures with their INIT and KILL. The module's other
// folders include this header and no header of the suite.

#include "suite/drav/drav_module.h"
#include "suite/drav/sql_literal.h"
#include "suite/drav/user_variable.h"
#include "suite/kd70/database_setting.h"
#include "suite/kd70/desk_reports.h"
#include "suite/kd70/dictionary.h"
#include "suite/kd70/files.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/module.h"
#include "suite/kd70/records.h"
#include "suite/kd70/request_search.h"
#include "suite/kd70/shared_text.h"
#include "suite/siblings/besk/besk.h"
#include "suite/siblings/crola/crola.h"
#include "suite/siblings/fando/fando.h"
#include "suite/siblings/hurna/hurna.h"
#include "suite/siblings/mirt/mirt.h"
#include "suite/siblings/pexor/pexor.h"
#include "suite/siblings/tavi0/tavi0.h"
#include "suite/siblings/tavi1/tavi1.h"
#include "suite/vlx70/calendar.h"
#include "suite/vlx70/documents.h"
#include "suite/vlx70/mail.h"
#include "suite/vlx70/security.h"
#include "suite/vlx70/vlx045.h"
