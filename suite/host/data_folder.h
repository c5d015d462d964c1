#pragma once

#include <string>

namespace host {

// Makes the user's data folder (kd70::DataFolder()) the process's current
// folder, creating it when it is missing, so that the module's settings files
// (ZORVA.INI, VlxEmpr.INI), its documents and the mail outbox land there
// whatever folder the program was started from. False, with `error` saying
// why in the user's words, when it cannot be made or entered.
bool EnterDataFolder(std::string& error);

// A path given relative to the folder the program was started from, made
// absolute so it still names the same file once the data folder is entered;
// empty stays empty.
std::string FromStartFolder(const std::string& path);

// The database setting (kd70::DatabaseTarget) with a relative SQLite path
// taken from the folder the program was started from.
std::string DatabaseFromStartFolder(const std::string& target);

}  // namespace host
