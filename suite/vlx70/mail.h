#pragma once

#include <optional>
#include <string_view>

#include "suite/vlx70/mail_service.h"

namespace vlx {

// The suite's mail service: sends one message from `sender` to `recipient` with
// `subject` and the text of the file at `body_file` (UTF-8 with or without its
// mark, or Windows-1252, told apart by rt::detect_encoding as its writers do),
// read once, at the call: a caller that holds the body file's lock
// while writing it and calling this keeps two sends sharing the file apart. A body
// file that is missing or unreadable is told to the user and the message goes
// without text.
//
// The company's row of the mail settings table, or else its section of
// ".\VlxEmpr.INI" (in the current folder), gives the transport (see
// company_mail_settings and load_mail_settings); the file's "CopiaEmail" address
// gets a copy; a blank `sender` is the company's own sender address. With a
// server set the message goes by SMTP; without one it is written to the outbox
// folder; what the server does not take is kept in the outbox.
//
// `automatic` 1 sends without showing anything unless it fails; any other value
// first opens a composing window with recipient, copy, subject and body filled
// in, to edit and send or cancel. Every failure is shown to the user with its
// reason (caption naming `process`); a message that could not go out stays in
// the outbox. `attachment`, when given and not blank, is a file attached to the
// message; `extra_copies` adds further copy addresses ("" for none).
MailOutcome O_ENVIARMAIL(int automatic, std::string_view company, std::string_view recipient,
                         std::string_view sender, std::string_view subject,
                         std::string_view body_file, std::string_view process,
                         std::optional<std::string_view> attachment = std::nullopt,
                         std::string_view extra_copies = {});

// Clears the company's outbox of what senders that died mid-write left there
// (hidden ".part" files, never sent), as a program starts for that company.
// Settings that cannot be read leave everything as it is: the next send says
// why.
void TidyOutbox(std::string_view company);

// The file the company settings are read from, relative to the current folder.
inline constexpr std::string_view kCompanySettingsFile = ".\\VlxEmpr.INI";

}  // namespace vlx
