#pragma once

#include <string>

namespace host {

// The host works in its work folder (work_folder.h), not the folder it was
// started from. What the user named relative to the starting folder is made
// absolute before the host leaves it, so it still names the same file.

// `path` made absolute from the current folder; empty stays empty.
std::string FromStartFolder(const std::string& path);

// The database setting (kd70::DatabaseTarget) with a relative SQLite path
// made absolute; a connection string or SQLite's own names (":memory:",
// "file:" URIs) stay as they are.
std::string DatabaseFromStartFolder(const std::string& target);

}  // namespace host
