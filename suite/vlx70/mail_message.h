#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "suite/vlx70/mail_address.h"

namespace vlx {

struct MailAttachment {
  std::string file_name;
  std::string content;
};

// One message ready to go: every text UTF-8, addresses checked.
struct MailMessage {
  MailAddress from;
  std::vector<MailAddress> to;
  std::vector<MailAddress> cc;
  std::string subject;
  std::string body;
  std::vector<MailAttachment> attachments;
};

// What makes one rendering of a message unique.
struct MessageStamp {
  std::chrono::system_clock::time_point date;
  std::string message_id;  // without the angle brackets
};

// A new stamp for now, with a random identifier under the sender's domain.
MessageStamp new_stamp(const MailMessage& message);

// Empty when the subject can go into a header; otherwise the reason, for the user.
std::string subject_error(std::string_view subject);

// The RFC 5322 text of the message with CR LF line ends: Date, Message-ID, From, To,
// Cc, Subject, MIME headers and a quoted-printable UTF-8 body (multipart/mixed when
// there are attachments).
std::string render_message(const MailMessage& message, const MessageStamp& stamp);

// The addresses the transport delivers to: To then Cc, each once.
std::vector<std::string> envelope_recipients(const MailMessage& message);

}  // namespace vlx
