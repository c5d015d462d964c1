#pragma once

namespace host {

// Whether a screen can be reached before Qt tries (Qt aborts when it cannot):
// a Qt platform named in QT_QPA_PLATFORM, a Wayland display, or an X display
// that answers. A remote X display (host:N) is taken as reachable.
bool DisplayReachable();

}  // namespace host
