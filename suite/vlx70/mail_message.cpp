/*
 * Turns a MailMessage into the text that goes over the wire and the list of addresses it is
 * delivered to. The stamp is made first and passed in, so the caller can use the same date
 * elsewhere. Rendering writes the headers in order and then either a lone text part or a multipart
 * body, with line folding, encoding and boundaries arranged so that no content can be taken for
 * structure.
 */
#include "suite/vlx70/mail_message.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <random>

#include "platform/runtime/text_encoding.h"
#include "suite/vlx70/mail_encoding.h"

namespace vlx {
namespace {

// Two digits per byte, so 16 bytes give 32 characters. Each thread seeds its own generator once,
// which is why no lock is needed.
std::string random_hex(std::size_t bytes) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t i = 0; i < bytes; ++i) {
    const int b = byte(generator);
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

// Works in UTC, which is what makes the fixed "+0000" true. Second 0 of the Unix epoch gives "Thu,
// 01 Jan 1970 00:00:00 +0000", 31 characters, well within the buffer.
std::string rfc5322_date(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // Day and month names are fixed English tokens of the format, not locale text.
  static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%s, %02d %s %04d %02d:%02d:%02d +0000",
                kDays[utc.tm_wday], utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year + 1900,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text.data();
}

std::string mailbox_list(const std::vector<MailAddress>& list) {
  std::string out;
  for (const auto& mailbox : list) {
    if (!out.empty()) {
      // CR LF and a blank continue the same header on a new line; without the blank the next
      // mailbox would be read as a new header.
      out += ",\r\n ";
    }
    out += header_mailbox(mailbox);
  }
  return out;
}

// 76 characters hold 57 bytes, so 58 bytes encode to 80 characters and give one line of 76 and one
// of 4. Empty content gives no line at all.
std::string wrapped_base64(std::string_view bytes) {
  const std::string encoded = base64(bytes);
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); i += 76) {
    out += encoded.substr(i, 76);
    out += "\r\n";
  }
  return out;
}

// RFC 2231 form, so any UTF-8 file name survives.
std::string file_name_parameter(std::string_view name) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out = "filename*=UTF-8''";
  // Works byte by byte, so a character of several bytes becomes several escapes: "año.pdf" gives
  // "a%C3%B1o.pdf". The unsigned type keeps the digit indexes between 0 and 15 for bytes above
  // 0x7F.
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '-' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

constexpr std::string_view kTextPartHeaders =
    "Content-Type: text/plain; charset=UTF-8\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n";

}  // namespace

MessageStamp new_stamp(const MailMessage& message) {
  // The last "@" marks the domain; an address without one falls back to "localhost" so the
  // identifier still has a right-hand side.
  const auto at = message.from.address.rfind('@');
  const std::string domain =
      at == std::string::npos ? "localhost" : message.from.address.substr(at + 1);
  return {std::chrono::system_clock::now(), random_hex(16) + "@" + domain};
}

std::string subject_error(std::string_view subject) {
  for (unsigned char c : subject) {
    // Tested before the general control check so that line breaks get their own message. Bytes
    // from 0x80 up pass this loop and are judged by the UTF-8 test after it.
    if (c == '\r' || c == '\n') {
      return "El asunto del correo no puede contener saltos de línea";
    }
    if (c < 0x20 && c != '\t') {
      return "El asunto del correo contiene caracteres de control";
    }
  }
  if (!rt::is_valid_utf8(subject)) {
    return "El asunto del correo no es texto UTF-8 válido";
  }
  return {};
}

std::string render_message(const MailMessage& message, const MessageStamp& stamp) {
  std::string out;
  out += "Date: " + rfc5322_date(stamp.date) + "\r\n";
  out += "Message-ID: <" + stamp.message_id + ">\r\n";
  out += "From: " + header_mailbox(message.from) + "\r\n";
  out += "To: " + mailbox_list(message.to) + "\r\n";
  if (!message.cc.empty()) {
    out += "Cc: " + mailbox_list(message.cc) + "\r\n";
  }
  // 7 is the length of "Subject". With ": " that leaves 69 of the 78 columns, so a plain subject
  // of up to 69 characters is written unencoded.
  out += "Subject: " + encode_header_text(message.subject, 7) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  // Line ends are normalised first because quoted_printable breaks lines only at CR LF; a lone LF
  // would come out as "=0A".
  const std::string body = quoted_printable(with_crlf_lines(message.body));
  if (message.attachments.empty()) {
    out += kTextPartHeaders;
    out += "\r\n";
    out += body;
    // The text of a message ends with a line end; a body that has one keeps it
    // alone, so the reader sees no extra empty line.
    if (!body.ends_with("\r\n")) {
      out += "\r\n";
    }
    return out;
  }
  // "=_" cannot occur in the encoded parts: quoted-printable follows "=" with two hex digits or a
  // line break, and standard base64 has no "_". The boundary therefore never matches content.
  const std::string boundary = "=_part_" + random_hex(12);
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n";
  out += kTextPartHeaders;
  // The CR LF before a boundary belongs to the boundary, so one is added even when the body
  // already ends with its own.
  out += "\r\n" + body + "\r\n";
  for (const auto& attachment : message.attachments) {
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; " + file_name_parameter(attachment.file_name) +
           "\r\n\r\n";
    // Its last line ends with CR LF, which puts the next boundary at the start of a line.
    out += wrapped_base64(attachment.content);
  }
  out += "--" + boundary + "--\r\n";
  return out;
}

std::vector<std::string> envelope_recipients(const MailMessage& message) {
  std::vector<std::string> out;
  const auto add = [&out](const std::vector<MailAddress>& list) {
    for (const auto& mailbox : list) {
      if (std::find(out.begin(), out.end(), mailbox.address) == out.end()) {
        out.push_back(mailbox.address);
      }
    }
  };
  add(message.to);
  add(message.cc);
  return out;
}

}  // namespace vlx
