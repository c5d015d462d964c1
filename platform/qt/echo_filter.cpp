/*
 * Queues the values sent for each control and kind of edit, and settles them as matching changes
 * come back.
 */
#include "platform/qt/echo_filter.h"

#include <algorithm>

namespace qtfe {

std::string EchoFilter::value_of(const rt::ScreenEdit& edit) {
  return edit.what == rt::ScreenEdit::What::kText ? edit.text : std::to_string(edit.number);
}

void EchoFilter::sent(const rt::ScreenEdit& edit) {
  // The focus is the window's own, whatever control it names.
  const rt::ControlId key = edit.what == rt::ScreenEdit::What::kFocus ? 0 : edit.control;
  // A focus edit is filed under control 0 with the control's number as its value, so is_echo()
  // must be asked the same way.
  const std::string value =
      edit.what == rt::ScreenEdit::What::kFocus ? std::to_string(edit.control) : value_of(edit);
  pending_[{key, edit.what}].push_back(value);
}

bool EchoFilter::is_echo(rt::ControlId control, rt::ScreenEdit::What what,
                         const std::string& value) {
  const auto found = pending_.find({control, what});
  if (found == pending_.end())
    return false;
  auto& values = found->second;
  const auto match = std::find(values.begin(), values.end(), value);
  if (match == values.end()) {
    pending_.erase(found);
    return false;
  }
  // With "a", "ab" and "abc" pending, an echo of "ab" leaves only "abc".
  values.erase(values.begin(), match + 1);
  if (values.empty())
    pending_.erase(found);
  return true;
}

}  // namespace qtfe
