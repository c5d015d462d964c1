#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "suite/vlx70/mail_settings.h"

namespace vlx {

struct SmtpResult {
  bool delivered = false;
  // The server's last reply (550: refused for good); 0 when none came.
  long reply_code = 0;
  // Why not, for the user: the transport's reason and the server's last reply code.
  // Never holds the password.
  std::string error;
};

// Delivers one rendered message through the server of `settings`; every recipient
// must be accepted or nothing counts as delivered.
SmtpResult smtp_deliver(const MailSettings& settings, std::string_view envelope_from,
                        const std::vector<std::string>& recipients, std::string_view message);

}  // namespace vlx
