#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/connection.h"

namespace kd70 {

// What the schema's steps tell of an engine's error: its code, then its text.
std::string DescribeError(const sqldb::Error& error);

// Says in `message` that `step` ("índice de búsqueda") failed with the
// connection's last error. Always false, for `return FailStep(...)`.
bool FailStep(sqldb::Connection& connection, std::string_view step, std::string& message);

// Runs `statements` in order; the first that fails stops them (FailStep).
bool RunStep(sqldb::Connection& connection, const std::vector<std::string>& statements,
             std::string_view step, std::string& message);

}  // namespace kd70
