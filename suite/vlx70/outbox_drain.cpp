/*
 * Empties the outbox through the SMTP server, one file at a time in name order. Each message is
 * read whole, its envelope is taken from its own headers, and the delivery result decides whether
 * the file is deleted, set aside or left to wait. A lock file held for the whole run keeps a
 * second drain from sending the same messages. The result carries the counts and the reason for
 * stopping.
 */
#include "suite/vlx70/outbox_drain.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/runtime/event_log.h"
#include "platform/runtime/file_lock.h"
#include "platform/runtime/private_folder.h"
#include "suite/vlx70/outbox.h"
#include "suite/vlx70/smtp_client.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRefusedFolder = "Rechazados";

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// "Name <a@b>, \"Jefe, S.A.\" <c@d>, e@f" -> a@b, c@d, e@f: commas inside quotes
// or angle brackets do not separate mailboxes.
std::vector<std::string> addresses_of(std::string_view value) {
  // Starts with one empty item so back() is valid from the first character.
  std::vector<std::string> items(1);
  bool quoted = false;
  bool angled = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // An escaped character inside quotes is copied with its backslash, so \" does not end the
    // quoted name.
    if (c == '\\' && quoted && i + 1 < value.size()) {
      items.back() += value.substr(i, 2);
      ++i;
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '<') {
      angled = true;
    } else if (!quoted && c == '>') {
      angled = false;
    } else if (!quoted && !angled && c == ',') {
      items.emplace_back();
      continue;
    }
    items.back().push_back(c);
  }
  std::vector<std::string> out;
  for (const auto& item : items) {
    // The last pair of brackets counts, so a "<" inside a quoted name before the address does no
    // harm. Without a pair the whole item is the address.
    const auto open = item.rfind('<');
    const auto close = item.rfind('>');
    std::string address = open != std::string::npos && close != std::string::npos && close > open
                              ? trimmed(std::string_view(item).substr(open + 1, close - open - 1))
                              : trimmed(item);
    // Drops the empty items that doubled or trailing commas leave.
    if (!address.empty()) {
      out.push_back(std::move(address));
    }
  }
  return out;
}

// The colon must follow the name directly, so "To" does not match "Topic:". The length test comes
// first to keep the index in range. Setting bit 0x20 folds ASCII letters: 'F' (0x46) becomes 'f'
// (0x66).
bool header_is(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') {
    return false;
  }
  return std::equal(name.begin(), name.end(), line.begin(),
                    [](char a, char b) { return (a | 0x20) == (b | 0x20); });
}

// Looks at the folder's own entries only, so messages set aside in the subfolder are not picked up
// again. A folder that cannot be opened gives an empty list.
std::vector<fs::path> waiting_messages(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::error_code type_error;
    if (entry.is_regular_file(type_error) && entry.path().extension() == ".eml") {
      files.push_back(entry.path());
    }
  }
  // Names begin with the time written, so by name is oldest first.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// Works in two passes: folded lines are joined first, because an address list may run over several
// lines, then the headers are interpreted. A later From replaces an earlier one, while To and Cc
// add up. Repeated addresses are dropped by exact spelling, so a person in both gets one copy.
Envelope read_envelope(const std::string& message) {
  Envelope envelope;
  // Unfold the header lines, up to the blank line before the body.
  std::vector<std::string> headers;
  std::size_t start = 0;
  while (start < message.size()) {
    auto end = message.find("\r\n", start);
    // A last line without CRLF runs to the end of the text; `start` then passes the size and the
    // loop ends.
    if (end == std::string::npos) {
      end = message.size();
    }
    const std::string_view line(message.data() + start, end - start);
    if (line.empty()) {
      break;
    }
    // A line starting with a blank continues the header before it: "To: a@b," and " c@d" become
    // "To: a@b, c@d".
    if ((line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
      headers.back() += std::string(line);
    } else {
      headers.emplace_back(line);
    }
    start = end + 2;
  }
  for (const auto& header : headers) {
    const std::string_view line(header);
    if (header_is(line, "From")) {
      // Skips the 5 characters of "From:"; the 3 below are those of "To:" or "Cc:".
      const auto from = addresses_of(line.substr(5));
      envelope.from = from.empty() ? "" : from.front();
    } else if (header_is(line, "To") || header_is(line, "Cc")) {
      for (auto& address : addresses_of(line.substr(3))) {
        if (std::find(envelope.recipients.begin(), envelope.recipients.end(), address) ==
            envelope.recipients.end()) {
          envelope.recipients.push_back(std::move(address));
        }
      }
    }
  }
  return envelope;
}

OutboxDrain send_outbox(const MailSettings& settings) {
  OutboxDrain drain;
  std::error_code exists_error;
  if (settings.host.empty() || !fs::is_directory(settings.outbox, exists_error)) {
    return drain;
  }
  remove_abandoned_parts(settings.outbox);
  // The drains' lock file sits inside the outbox; it is no message, so no drain
  // sends it. It is made first: a lock on a missing file would be the folder's,
  // which the writers share.
  const fs::path lock_file = settings.outbox / ".envio";
  const int made = ::open(lock_file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (made >= 0) {
    ::close(made);
  }
  std::string lock_error;
  const auto lock = rt::FileLock::try_acquire(lock_file, &lock_error);
  // Without the lock nothing is sent or moved; the caller still learns how many messages wait.
  if (!lock) {
    drain.problem = lock_error;
    drain.waiting = static_cast<int>(waiting_messages(settings.outbox).size());
    return drain;
  }
  // Listed under the lock, so files a previous drain removed are not in it. Messages written from
  // here on wait for the next drain.
  const auto files = waiting_messages(settings.outbox);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path& file = files[i];
    std::ifstream in(file, std::ios::binary);
    const std::string message((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    const Envelope envelope = read_envelope(message);
    // A file without sender or recipients can never go; it must not block the rest.
    const bool undeliverable = envelope.from.empty() || envelope.recipients.empty();
    const SmtpResult result =
        undeliverable ? SmtpResult{}
                      : smtp_deliver(settings, envelope.from, envelope.recipients, message);
    std::error_code ec;
    if (result.delivered) {
      fs::remove(file, ec);
      ++drain.sent;
      continue;
    }
    // 5xx replies are final, so 550 sets the message aside. A 4xx reply such as 450, or 0 when no
    // reply came, may pass and leaves it in place.
    if (undeliverable || (result.reply_code >= 500 && result.reply_code < 600)) {
      rt::create_private_folders(settings.outbox / kRefusedFolder);
      fs::rename(file, settings.outbox / kRefusedFolder / file.filename(), ec);
      // If the move failed the message is still in the outbox, so control falls through and the
      // drain stops with it counted as waiting.
      if (!ec) {
        rt::log_event(rt::LogKind::kMail, {},
                      "rechazado, apartado en " + (settings.outbox / kRefusedFolder).string() +
                          ": " + file.filename().string() +
                          (result.error.empty() ? "" : ": " + result.error));
        ++drain.refused;
        continue;
      }
    }
    drain.problem = result.error;
    // Counts this message and those after it: stopping at index 2 of 5 files leaves 3 waiting.
    drain.waiting = static_cast<int>(files.size() - i);
    rt::log_event(rt::LogKind::kMail, {},
                  "la bandeja de salida no se vació (" + std::to_string(drain.waiting) +
                      " en espera): " + result.error);
    break;
  }
  return drain;
}

}  // namespace vlx
