#pragma once

#include <optional>
#include <string_view>

#include "platform/runtime/window_state.h"

namespace host::drive {

// A key as a script names it: modifiers ("ctrl+", "alt+", "shift+", in any
// order) before a key: enter, escape, tab, insert, delete, backspace, space,
// home, end, pageup, pagedown, up, down, left, right, f1 to f24, a letter, a
// digit, ' (the key right of the semicolon) or click (the left mouse button).
// Nothing for any other name.
std::optional<rt::KeyCode> KeyNamed(std::string_view name);

// True for the mouse keys, which act at a row and a column of a list.
bool IsMouseKey(rt::KeyCode key);

}  // namespace host::drive
