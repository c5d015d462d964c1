#pragma once

#include <string>

#include "platform/runtime/window.h"

namespace appkit {

// The name the user knows a control by: the text of its prompt (the prompt
// named after it, "?RSOS:CODMDF:PROMPT", else the prompt just before it),
// without its "&" marks and its closing ":"; else its own caption, tip or
// status message; else its use-name without the "?".
std::string FieldName(const rt::Window& window, rt::ControlId control);

// What the user is told when a required control was left blank.
std::string RequiredFieldMessage(const rt::Window& window, rt::ControlId control);

}  // namespace appkit
