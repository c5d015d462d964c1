#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "suite/vlx70/mail_message.h"
#include "suite/vlx70/mail_settings.h"

namespace vlx {

// One message as the suite's callers describe it.
struct MailRequest {
  std::string recipient;  // one or more mailboxes, ";" or "," between them
  std::string sender;
  std::string subject;
  std::string body_file;  // path as the desk writes it; UTF-8 or Windows-1252 text
  // A file to attach; none when the caller leaves the argument out.
  std::optional<std::string> attachment;
  // Further copy addresses; empty for none.
  std::string extra_copies;
};

struct PreparedMail {
  MailMessage message;
  std::string error;  // empty when the message is complete; otherwise why not
  // What the user should hear though the message still goes (its body file could
  // not be read); empty when nothing is amiss.
  std::string notice;
};

// Reads the body (and attachment) files and checks every address and the subject;
// the company's copy address and the extra copies go to Cc unless already a
// recipient. A body file that is missing or unreadable leaves the body empty and
// says so in `notice`: the caller's message still goes out.
PreparedMail prepare_mail(const MailRequest& request, const MailSettings& settings);

enum class MailOutcome {
  kSent,       // the server accepted it for every recipient
  kQueued,     // no server is set: it waits in the outbox
  kKept,       // the server failed or refused it: kept in the outbox
  kLost,       // neither sent nor written (the outbox could not be written)
  kRefused,    // not attempted: the request or the settings are not usable
  kCancelled,  // the user cancelled the composing window
};

struct MailResult {
  MailOutcome outcome = MailOutcome::kLost;
  std::filesystem::path outbox_file;
  // Why it was not sent (and where it was kept), for the user; empty when sent or
  // queued as the settings ask.
  std::string problem;
};

// Sends through the server when one is set, otherwise writes to the outbox; what
// the server does not take goes to the outbox too, so nothing is lost. Once the
// server has taken a message, the outbox is sent after it (send_outbox).
MailResult deliver_mail(const MailMessage& message, const MailSettings& settings);

}  // namespace vlx
