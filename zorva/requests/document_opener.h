#pragma once

#include <string_view>

#include "platform/runtime/window_id.h"

namespace zorva {

// What the user is told when the desktop cannot open a document, by the
// desktop's result number; empty for a result the desk has no text for.
std::string_view DocumentFailureText(int result);

// Opens `document` (its first 255 characters, trailing blanks removed) with the
// program the desktop associates with its type. Success is silent. A failure
// with a text shows one message box: the text, CR LF, and the document as
// passed, trailing blanks removed. `owner` is the calling window; the message
// box belongs to it as the top window of the calling thread.
void AbrirDocumento(rt::WindowId owner, std::string_view document);

}  // namespace zorva
