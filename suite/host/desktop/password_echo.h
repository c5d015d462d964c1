#pragma once

namespace qtfe {
class Screen;
}

namespace host {

// Runtime entries have no hidden-text kind, so the host hides what is typed
// in its sign-in's password box as soon as the front end has built it.
void HidePasswords(qtfe::Screen& screen);

}  // namespace host
