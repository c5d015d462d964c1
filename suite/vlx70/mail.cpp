/*
 * Carries one message from the caller's arguments to its delivery: the company's settings are
 * loaded, the message is prepared from them, the user may edit it, and it is delivered. Each stage
 * reports its own problem in a message box, and a failure before delivery returns at once. Tidying
 * the outbox loads the settings by the same route but stays silent.
 */
#include "suite/vlx70/mail.h"

#include "platform/runtime/dialogs.h"
#include "platform/runtime/ini_file.h"
#include "platform/runtime/native_path.h"
#include "platform/runtime/text.h"
#include "suite/vlx70/company_mail_settings.h"
#include "suite/vlx70/mail_compose_window.h"
#include "suite/vlx70/outbox.h"

namespace vlx {
namespace {

std::string caption_for(std::string_view process) {
  std::string caption = "Envío de Correo";
  if (!rt::is_blank(process)) {
    caption += " - ";
    caption += rt::clip(process);
  }
  return caption;
}

void tell(std::string_view problem, std::string_view caption) {
  rt::message_box(problem, caption, rt::MessageIcon::kExclamation);
}

// The composing window's text is read back by parse_address_list, so the separator must be one it
// splits on and the name form one it accepts.
std::string joined(const std::vector<MailAddress>& list) {
  std::string out;
  for (const auto& mailbox : list) {
    if (!out.empty()) {
      out += "; ";
    }
    out +=
        mailbox.display.empty() ? mailbox.address : mailbox.display + " <" + mailbox.address + ">";
  }
  return out;
}

// The message with the user's edits of the composing window; "" or why not.
std::string apply_draft(const MailDraft& draft, MailMessage& message) {
  // Everything is checked before the first assignment below, so a rejected draft leaves the
  // message as it was. A blank recipient parses without error and needs its own test; a blank copy
  // field is allowed.
  AddressList to = parse_address_list(draft.to);
  if (!to.error.empty()) {
    return to.error;
  }
  if (to.addresses.empty()) {
    return "El correo no tiene destinatario";
  }
  AddressList cc = parse_address_list(draft.cc);
  if (!cc.error.empty()) {
    return cc.error;
  }
  if (std::string error = subject_error(draft.subject); !error.empty()) {
    return error;
  }
  message.to = std::move(to.addresses);
  message.cc = std::move(cc.addresses);
  message.subject = draft.subject;
  message.body = draft.body;
  return {};
}

}  // namespace

MailOutcome O_ENVIARMAIL(int automatic, std::string_view company, std::string_view recipient,
                         std::string_view sender, std::string_view subject,
                         std::string_view body_file, std::string_view process,
                         std::optional<std::string_view> attachment,
                         std::string_view extra_copies) {
  const std::string caption = caption_for(process);
  // The reader keeps a reference to this object, so it has to be declared first and live as long
  // as the reader is used.
  const rt::IniFile company_settings(rt::native_path(kCompanySettingsFile));
  const SettingReader read_setting = company_mail_settings(company, company_settings);
  const LoadedMailSettings loaded = load_mail_settings(company, read_setting, process_environment);
  if (!loaded.error.empty()) {
    tell(loaded.error, caption);
    return MailOutcome::kRefused;
  }
  const MailSettings& settings = loaded.settings;

  MailRequest request;
  request.recipient = recipient;
  request.sender = rt::is_blank(sender) ? std::string_view{settings.default_sender} : sender;
  request.subject = subject;
  request.body_file = body_file;
  request.extra_copies = extra_copies;
  if (attachment) {
    request.attachment = std::string(*attachment);
  }
  PreparedMail prepared = prepare_mail(request, settings);
  if (!prepared.error.empty()) {
    tell(prepared.error, caption);
    return MailOutcome::kRefused;
  }
  // A notice, unlike an error, does not stop the message; the user sees it and the sending goes
  // on.
  if (!prepared.notice.empty()) {
    tell(prepared.notice, caption);
  }
  MailMessage& message = prepared.message;

  // Any value but 1 opens the window, 0 included.
  if (automatic != 1) {
    MailDraft draft{.to = joined(message.to),
                    .cc = joined(message.cc),
                    .subject = message.subject,
                    .body = message.body};
    const auto check = [&message](const MailDraft& d) {
      // The check runs on a copy, so trying out a draft in the window never alters the real
      // message.
      MailMessage trial = message;
      return apply_draft(d, trial);
    };
    if (!compose_mail(draft, caption, check)) {
      return MailOutcome::kCancelled;
    }
    // Only now do the edits reach the message. Recipient, copy, subject and body are replaced; the
    // rest stays as it was prepared.
    apply_draft(draft, message);
  }

  const MailResult result = deliver_mail(message, settings);
  // The problem is tested before the outcome, so a message that was queued because of a problem
  // shows that reason and not the "no server" text. An automatic send that is queued without a
  // problem shows nothing.
  if (!result.problem.empty()) {
    tell(result.problem, caption);
  } else if (result.outcome == MailOutcome::kQueued && automatic != 1) {
    // Someone who pressed "Enviar" should know the message is waiting, not gone.
    rt::message_box(
        "No hay servidor de correo configurado. El mensaje quedó en la bandeja de "
        "salida: " +
            result.outbox_file.string(),
        caption, rt::MessageIcon::kInformation);
  }
  return result.outcome;
}

void TidyOutbox(std::string_view company) {
  const rt::IniFile company_settings(rt::native_path(kCompanySettingsFile));
  const SettingReader read_setting = company_mail_settings(company, company_settings);
  const LoadedMailSettings loaded = load_mail_settings(company, read_setting, process_environment);
  // Without an outbox folder in the settings there is nothing to tidy.
  if (loaded.error.empty() && !loaded.settings.outbox.empty()) {
    remove_abandoned_parts(loaded.settings.outbox);
  }
}

}  // namespace vlx
