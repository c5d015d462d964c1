/*
 * Takes a request made of strings and paths to a checked message, then sends it or stores it.
 * prepare_mail stops at the first error, so its message may be half filled and is fit for
 * deliver_mail only when `error` is empty. deliver_mail renders the message once and offers that
 * same text to the server and, failing that or with no host set, to the outbox. A successful send
 * also sets off sending of what the outbox holds.
 */
#include "suite/vlx70/mail_service.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/runtime/event_log.h"
#include "platform/runtime/text.h"
#include "suite/vlx70/mail_encoding.h"
#include "suite/vlx70/outbox.h"
#include "suite/vlx70/outbox_drain.h"
#include "suite/vlx70/smtp_client.h"

namespace vlx {
namespace {

// A whole file, or the reason it cannot be read.
struct FileContent {
  std::string bytes;
  std::string error;
};

// Callers must look at `error` before using `bytes`. `what` is a Spanish noun with its article,
// placed in the middle of the message.
FileContent read_file(const std::filesystem::path& path, std::string_view what) {
  FileContent content;
  std::error_code ec;
  // The error_code overload does not throw; a directory or a path that cannot be examined is
  // reported as not existing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    content.error = "No existe " + std::string(what) + ": " + path.string();
    return content;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    content.error = "No se puede leer " + std::string(what) + ": " + path.string();
    return content;
  }
  content.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is normal, so only bad() counts as a failure; part of the file
  // may already be in `bytes` then.
  if (in.bad()) {
    content.error = "No se puede leer " + std::string(what) + ": " + path.string();
  }
  return content;
}

// Folds ASCII letters only, without regard to locale; other bytes must match exactly, and
// different lengths are never equal.
bool lower_equal(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return low(x) == low(y);
  });
}

bool contains(const std::vector<MailAddress>& list, const MailAddress& mailbox) {
  return std::any_of(list.begin(), list.end(), [&](const MailAddress& other) {
    return lower_equal(other.address, mailbox.address);
  });
}

}  // namespace

PreparedMail prepare_mail(const MailRequest& request, const MailSettings& settings) {
  PreparedMail prepared;
  MailMessage& message = prepared.message;

  AddressList to = parse_address_list(request.recipient);
  if (!to.error.empty()) {
    prepared.error = to.error;
    return prepared;
  }
  if (to.addresses.empty()) {
    prepared.error = "El correo no tiene destinatario";
    return prepared;
  }
  message.to = std::move(to.addresses);

  AddressList from = parse_address_list(request.sender);
  if (!from.error.empty()) {
    prepared.error = from.error;
    return prepared;
  }
  // Refuses an empty sender as well as a list of several.
  if (from.addresses.size() != 1) {
    prepared.error = "El correo necesita una sola dirección de remitente";
    return prepared;
  }
  message.from = from.addresses.front();

  // The company's copies come first, so when an address stands in both lists the settings' entry,
  // with its display name, is the one kept.
  for (const std::string* copies : {&settings.copy_to, &request.extra_copies}) {
    AddressList cc = parse_address_list(*copies);
    if (!cc.error.empty()) {
      prepared.error = cc.error;
      return prepared;
    }
    for (auto& mailbox : cc.addresses) {
      // Looking in Cc too drops repeats within one list and between the two. Only addresses are
      // compared, so the same address under another name is still a repeat.
      if (!contains(message.to, mailbox) && !contains(message.cc, mailbox)) {
        message.cc.push_back(std::move(mailbox));
      }
    }
  }

  if (std::string error = subject_error(request.subject); !error.empty()) {
    prepared.error = std::move(error);
    return prepared;
  }
  message.subject = request.subject;

  // The desk's callers send even when their body file is gone: the recipient
  // still hears of the request, and the user hears of the missing file.
  FileContent body = read_file(desk_path(request.body_file), "el archivo del mensaje");
  if (body.error.empty()) {
    message.body = text_as_utf8(body.bytes);
  } else {
    prepared.notice = body.error + ". El correo se envía sin texto.";
  }

  // A blank path counts as no attachment. Unlike the body, an attachment that cannot be read stops
  // the message.
  if (request.attachment && !rt::is_blank(*request.attachment)) {
    const auto path = desk_path(*request.attachment);
    FileContent attached = read_file(path, "el archivo adjunto");
    if (!attached.error.empty()) {
      prepared.error = std::move(attached.error);
      return prepared;
    }
    // Only the last part of the path is sent as the name, so the recipient does not see the
    // folder.
    message.attachments.push_back({path.filename().string(), std::move(attached.bytes)});
  }
  return prepared;
}

MailResult deliver_mail(const MailMessage& message, const MailSettings& settings) {
  MailResult result;
  // One stamp serves both the rendered Date header and the outbox entry, so the two agree.
  const MessageStamp stamp = new_stamp(message);
  const std::string text = render_message(message, stamp);
  std::string transport_error;
  if (!settings.host.empty()) {
    const SmtpResult sent =
        smtp_deliver(settings, message.from.address, envelope_recipients(message), text);
    if (sent.delivered) {
      result.outcome = MailOutcome::kSent;
      // The server works: what waited for it follows.
      send_outbox(settings);
      return result;
    }
    transport_error = sent.error;
    rt::log_event(rt::LogKind::kMail, {},
                  "no se envió por " + settings.host + ": " + transport_error);
  }
  // Reached with no server set or after a failed attempt. The text is the one already rendered, so
  // a stored message keeps its Message-ID.
  const OutboxResult kept = write_to_outbox(settings.outbox, text, stamp.date);
  if (!kept.error.empty()) {
    rt::log_event(rt::LogKind::kMail, {}, "no quedó en la bandeja de salida: " + kept.error);
    result.outcome = MailOutcome::kLost;
    // With two failures the user reads the server's reason first and then the outbox's.
    result.problem = transport_error.empty() ? kept.error : transport_error + ". " + kept.error;
    return result;
  }
  result.outbox_file = kept.file;
  // An empty transport error stands for no attempt made, which separates waiting by choice from
  // being kept after a failure.
  if (transport_error.empty()) {
    result.outcome = MailOutcome::kQueued;
    return result;
  }
  result.outcome = MailOutcome::kKept;
  result.problem =
      transport_error + ". El mensaje quedó en la bandeja de salida: " + kept.file.string();
  return result;
}

}  // namespace vlx
