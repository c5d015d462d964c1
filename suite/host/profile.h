#pragma once

#include <string_view>

namespace host {

// The session's window options (GLO.BOTON), which no profile holds.
void SetWindowOptions(std::string_view options);

}  // namespace host
