#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "suite/vlx70/mail_settings.h"

namespace vlx {

struct OutboxDrain {
  int sent = 0;
  int refused = 0;  // refused for good by the server, moved to "Rechazados"
  int waiting = 0;  // still in the outbox
  // Why the rest waits, when something went wrong; empty otherwise.
  std::string problem;
};

// The envelope of a message the outbox holds: its sender and every address of
// To and Cc, read from the message's own headers.
struct Envelope {
  std::string from;
  std::vector<std::string> recipients;
};
Envelope read_envelope(const std::string& message);

// Sends what waits in the outbox through the server of `settings`, oldest
// first, deleting each message the server takes. A message the server refuses
// for good (a 5xx reply), or that names no sender or recipient, goes to the
// outbox's "Rechazados" folder so it does not hold the others back; any other failure stops the
// drain and leaves the rest for a later one. Without a server, nothing happens. One drain at a time
// per outbox, across threads and processes: a drain that finds another running leaves the outbox to
// it.
OutboxDrain send_outbox(const MailSettings& settings);

}  // namespace vlx
