#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vlx {

// One mailbox: an optional display name and the address itself.
struct MailAddress {
  std::string display;
  std::string address;

  friend bool operator==(const MailAddress&, const MailAddress&) = default;
};

struct AddressList {
  std::vector<MailAddress> addresses;
  // Empty when every entry was a valid mailbox; otherwise why one was not, in the
  // words shown to the user.
  std::string error;
};

// A list as the desk's fields hold it: mailboxes separated by ";" or ",", each
// either "user@domain" or "Name <user@domain>". Empty entries are skipped. Line
// breaks and other control characters are refused, so no text can add a header.
AddressList parse_address_list(std::string_view text);

// "Name <user@domain>" for a header (the name encoded when it is not plain
// ASCII), or the bare address.
std::string header_mailbox(const MailAddress& mailbox);

}  // namespace vlx
