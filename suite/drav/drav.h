#pragma once

// User variables and SQL literals, and the module's start and end.
#include "suite/drav/drav_module.h"
#include "suite/drav/sql_literal.h"
#include "suite/drav/user_variable.h"
