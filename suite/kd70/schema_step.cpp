/*
 * Turns an engine's refusal into one message led by the step's name; opens no transaction, so
 * statements run before a failure are the caller's to roll back.
 */
#include "suite/kd70/schema_step.h"

namespace kd70 {

std::string DescribeError(const sqldb::Error& error) {
  // Without a code the text stands alone, with no stray colon before it.
  return error.code.empty() ? error.text : error.code + ": " + error.text;
}

bool FailStep(sqldb::Connection& connection, std::string_view step, std::string& message) {
  message = std::string{step} + ": " + DescribeError(connection.last_error());
  return false;
}

bool RunStep(sqldb::Connection& connection, const std::vector<std::string>& statements,
             std::string_view step, std::string& message) {
  for (const std::string& sql : statements) {
    if (!connection.execute(sql)) {
      return FailStep(connection, step, message);
    }
  }
  return true;
}

}  // namespace kd70
