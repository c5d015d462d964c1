#pragma once

#include <string>
#include <string_view>

#include "platform/sql/connection.h"

namespace sqldb {

// The process-wide database setting: a SQLite file path or a PostgreSQL
// connection string (see engine_of()). Changing it makes every thread open a
// new connection at its next use outside a transaction.
void set_database(std::string_view setting);
std::string database();

// This thread's connection, opened on first use and closed when the thread
// ends. Null when it cannot be opened; `error` (if given) then says why.
Connection* thread_connection(Error* error = nullptr);

// Closes this thread's connection now (the next use opens a new one).
void close_thread_connection();

}  // namespace sqldb
