#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vlx {

// What the composing window shows and lets the user change.
struct MailDraft {
  std::string to;
  std::string cc;
  std::string subject;
  std::string body;
};

// Reads a draft; "" when it can be sent, otherwise why not, for the user.
using DraftCheck = std::function<std::string(const MailDraft&)>;

// Use-names of the composing window's controls.
namespace compose_controls {
inline constexpr const char* kTo = "?Para";
inline constexpr const char* kCc = "?Copia";
inline constexpr const char* kSubject = "?Asunto";
inline constexpr const char* kBody = "?Mensaje";
inline constexpr const char* kSend = "?Enviar";
inline constexpr const char* kCancel = "?Cancelar";
}  // namespace compose_controls

// Shows the message for the user to edit, on the calling thread. True when they
// chose to send, with `draft` holding what they left; false when they cancelled
// or closed the window. A draft that fails `check` is not taken: the user is told
// why and the window stays open.
bool compose_mail(MailDraft& draft, std::string_view caption, const DraftCheck& check);

}  // namespace vlx
