#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/event.h"

namespace qtfe {

// Tells the window's echoes of the user's own screen edits from the window's own
// changes. A window reports every edit back as a change, later, on its thread;
// applying such an echo would undo what the user did since (the focus jumping
// back, typed letters lost). Echoes come in the order the edits were sent.
class EchoFilter {
 public:
  // An edit sent to the window.
  void sent(const rt::ScreenEdit& edit);
  // Whether a change of `control`'s `what` to `value` is the echo of an edit
  // sent; edits sent before it are then settled too. A change that echoes
  // nothing is the window's own, and forgets what was pending for it.
  bool is_echo(rt::ControlId control, rt::ScreenEdit::What what, const std::string& value);

  // The value an edit carries, as compared with the changes.
  static std::string value_of(const rt::ScreenEdit& edit);

 private:
  std::map<std::pair<rt::ControlId, rt::ScreenEdit::What>, std::deque<std::string>> pending_;
};

}  // namespace qtfe
