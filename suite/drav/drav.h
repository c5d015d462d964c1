#pragma once

// User variables and SQL literals.
#include "suite/drav/sql_literal.h"
#include "suite/drav/user_variable.h"
