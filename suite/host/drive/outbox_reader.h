#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host::drive {

// The folder the mail service puts the messages of that company in when no
// server takes them: its mail settings as the service reads them (the
// company's row of the mail settings table, else its section of the company
// settings file, ZORVA_OUTBOX over both). Read on the calling thread, which
// needs its database connection.
std::filesystem::path OutboxFolder(const std::string& company);

// The messages of an outbox folder (".eml" files), in the order they were
// written.
std::vector<std::filesystem::path> OutboxMessages(const std::filesystem::path& folder);

// One message as its reader sees it: addresses and subject decoded, the text
// of its body in UTF-8.
struct ReadMessage {
  std::string to;
  std::string cc;
  std::string from;
  std::string subject;
  std::string body;
};

// Nothing when the file cannot be read as a message.
std::optional<ReadMessage> ReadOutboxMessage(const std::filesystem::path& file);

}  // namespace host::drive
