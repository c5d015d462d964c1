#pragma once

#include <QKeyEvent>

#include "platform/runtime/window_state.h"

namespace qtfe {

// The runtime's key code of a key press (virtual-key number with modifier bits),
// 0 for keys it has no number for.
rt::KeyCode key_code(const QKeyEvent& event);
rt::KeyCode key_code(int qt_key, Qt::KeyboardModifiers modifiers);

}  // namespace qtfe
