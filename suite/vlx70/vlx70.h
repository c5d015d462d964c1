#pragma once

// The framework services the suite's modules call: access checks, rights and
// control restrictions, the security definition window, procedure documents,
// the calendar and the mail service.
#include "suite/vlx70/calendar.h"
#include "suite/vlx70/documents.h"
#include "suite/vlx70/mail.h"
#include "suite/vlx70/security.h"
#include "suite/vlx70/vlx045.h"
