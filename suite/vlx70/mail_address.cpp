/*
 * Turns typed recipient lists into checked mailboxes and writes a mailbox back as header text.
 * Parsing refuses control characters, splits the list, separates name from address and validates
 * each address, stopping at the first error. The limits it puts on names are what lets the header
 * form quote them without escaping.
 */
#include "suite/vlx70/mail_address.h"

#include "platform/runtime/text_encoding.h"
#include "suite/vlx70/mail_encoding.h"

namespace vlx {
namespace {

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

bool has_control(std::string_view s) {
  // The bytes are taken as unsigned; as signed values, UTF-8 bytes from 0x80 up would be negative
  // and pass for control characters.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) {
      return true;
    }
  }
  return false;
}

// The characters an address may hold here: the dot-atom forms of RFC 5322 (no
// quoted local parts, no comments) with UTF-8 allowed in both halves.
bool is_address_char(unsigned char c) {
  if (c >= 0x80) {
    return true;
  }
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    return true;
  }
  return std::string_view{"!#$%&'*+-/=?^_`{|}~."}.find(static_cast<char>(c)) !=
         std::string_view::npos;
}

bool is_address(std::string_view s) {
  // Exactly one "@" with something on each side. This also guarantees that both halves are
  // non-empty, which front() and back() below depend on.
  const auto at = s.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == s.size() ||
      s.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  for (unsigned char c : s) {
    if (c != '@' && !is_address_char(c)) {
      return false;
    }
  }
  const auto local = s.substr(0, at);
  const auto domain = s.substr(at + 1);
  const auto bad_dots = [](std::string_view part) {
    return part.front() == '.' || part.back() == '.' || part.find("..") != std::string_view::npos;
  };
  return !bad_dots(local) && !bad_dots(domain) && rt::is_valid_utf8(s);
}

std::string describe(std::string_view entry, std::string_view reason) {
  std::string text = "Dirección de correo no válida: \"";
  text += entry;
  text += "\" (";
  text += reason;
  text += ")";
  return text;
}

}  // namespace

AddressList parse_address_list(std::string_view text) {
  AddressList list;
  // Checked on the whole text before splitting, so no line break can get into a mail header
  // through a name or an address. Tabs are refused too.
  if (has_control(text)) {
    list.error = "Dirección de correo no válida: contiene saltos de línea o caracteres de control";
    return list;
  }
  std::size_t start = 0;
  // The comparison includes the end so that a trailing separator just gives one last empty entry.
  // Empty entries are skipped, so a blank text gives an empty list and no error.
  while (start <= text.size()) {
    // The split ignores brackets and quotes, so a name cannot contain a comma or a semicolon.
    const auto end = text.find_first_of(";,", start);
    const auto entry =
        trimmed(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
    if (!entry.empty()) {
      MailAddress mailbox;
      const auto open = entry.find('<');
      if (open != std::string_view::npos) {
        if (entry.back() != '>' || entry.find('<', open + 1) != std::string_view::npos) {
          list.error = describe(entry, "falta el cierre \">\"");
          return list;
        }
        mailbox.display = std::string(trimmed(entry.substr(0, open)));
        // The length leaves out both brackets: in "Ana <abc>" the size is 9 and the bracket is at
        // 4, so 9 - 4 - 2 = 3 characters are taken.
        mailbox.address = std::string(trimmed(entry.substr(open + 1, entry.size() - open - 2)));
        if (mailbox.display.find_first_of("\"\\<>") != std::string::npos) {
          list.error = describe(entry, "el nombre contiene comillas o \"<>\"");
          return list;
        }
      } else {
        mailbox.address = std::string(entry);
      }
      if (!is_address(mailbox.address)) {
        // Mailboxes accepted before the bad entry stay in the list, so callers have to look at the
        // error first.
        list.error = describe(entry, "se espera usuario@dominio");
        return list;
      }
      list.addresses.push_back(std::move(mailbox));
    }
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  return list;
}

std::string header_mailbox(const MailAddress& mailbox) {
  if (mailbox.display.empty()) {
    return mailbox.address;
  }
  // Text that comes back unchanged is plain and gets quotes. Encoded text must stay outside
  // quotes, because mail readers do not decode encoded words inside a quoted string.
  const std::string name = encode_header_text(mailbox.display);
  // A plain name is quoted so its specials (".", "@", ...) stay part of the name.
  const bool encoded = name != mailbox.display;
  return (encoded ? name : "\"" + name + "\"") + " <" + mailbox.address + ">";
}

}  // namespace vlx
