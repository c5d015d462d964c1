#pragma once

#include <string>

#include "platform/sql/connection.h"

namespace admin {

// The database a setting names, fit to show: a PostgreSQL connection
// string without its password.
std::string Describe(const std::string& target);

// Prints the database, its schema version, the year indexes and the number
// of rows of the main tables.
bool PrintStatus(sqldb::Connection& connection, const std::string& target, std::string& message);

}  // namespace admin
