#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sql/connection.h"

namespace sqldb {

// Who this process's writes are by, as the schema's change triggers read it
// on every connection: SQLite through the function ZORVA_WRITER(0) (the
// user) and ZORVA_WRITER(1) (the program), PostgreSQL through the settings
// zorva.user and zorva.program of the session.

// This process's id: host name, process number and start time, so a program
// started again is another program.
const std::string& program_id();

// The user this process's writes carry from now on; connections open
// already take it at their next use through thread_connection().
void set_writer_user(std::string_view user);
std::string writer_user();
// Bumped by every set_writer_user.
std::uint64_t writer_generation();

// Gives a connection the writer as it stands now. SQLite's function reads it
// at each write, so only PostgreSQL's session needs telling. False, with the
// connection's last_error(), when the server refuses.
bool apply_writer(Connection& connection);

}  // namespace sqldb
