/*
 * Records each control's designed rectangle when the window opens, then recomputes the layout from
 * that record whenever the window itself is sized. WindowOpened has to come first: until then the
 * record is empty and a size event moves nothing. The event is passed on in every case, so others
 * can still act on it.
 */
#include "platform/appkit/resizer.h"

#include "platform/appkit/toolbar.h"
#include "platform/appkit/window_manager.h"

namespace appkit {
namespace {

bool grows(rt::ControlKind kind) {
  switch (kind) {
    case rt::ControlKind::kList:
    case rt::ControlKind::kTextBox:
    case rt::ControlKind::kSheet:
    case rt::ControlKind::kTab:
    case rt::ControlKind::kGroup:
      return true;
    default:
      return false;
  }
}

bool widens(rt::ControlKind kind) {
  return kind == rt::ControlKind::kEntry || kind == rt::ControlKind::kString ||
         kind == rt::ControlKind::kDropList;
}

// `value` * to / from, rounded to the nearest unit.
int scale(int value, int from, int to) {
  // A design without a size has no ratio to apply, and this also avoids a division by zero.
  if (from <= 0) {
    return value;
  }
  const long long scaled = static_cast<long long>(value) * to;
  // Half the divisor is added away from zero before dividing: 5 from 2 to 3 is 15 / 2, and (15 +
  // 1) / 2 gives 8.
  return static_cast<int>((scaled + (scaled >= 0 ? from / 2 : -(from / 2))) / from);
}

}  // namespace

rt::Rect Resizer::Place(rt::ControlKind kind, rt::Rect designed, int from_width, int from_height,
                        int to_width, int to_height) {
  rt::Rect at = designed;
  if (grows(kind)) {
    at.x = scale(designed.x, from_width, to_width);
    at.y = scale(designed.y, from_height, to_height);
    // Scales both edges and takes the difference, so neighbours that touch still touch. From 100
    // to 150, spans 0-33 and 33-66 become 0-50 and 50-99; scaling each width alone would give 50
    // twice and overlap.
    at.width = scale(designed.x + designed.width, from_width, to_width) - at.x;
    at.height = scale(designed.y + designed.height, from_height, to_height) - at.y;
    return at;
  }
  if (widens(kind)) {
    at.x = scale(designed.x, from_width, to_width);
    at.width = scale(designed.x + designed.width, from_width, to_width) - at.x;
  } else {
    // Scales twice the centre, which stays a whole number for odd widths. A button at 10, 50 wide,
    // going from 100 to 200: 70 becomes 140, so the centre is 70 and x is 45.
    at.x = scale(2 * designed.x + designed.width, from_width, to_width) / 2 - designed.width / 2;
  }
  at.y = scale(2 * designed.y + designed.height, from_height, to_height) / 2 - designed.height / 2;
  return at;
}

void Resizer::WindowOpened(WindowManager& manager) {
  const rt::Window& window = manager.window();
  designed_width_ = window.description().width;
  designed_height_ = window.description().height;
  designed_.clear();
  for (rt::ControlId control = 1; control <= window.control_count(); ++control) {
    designed_.push_back(window.control_description(control).at);
  }
}

Reply Resizer::TakeEvent(WindowManager& manager, const rt::Event& event) {
  if (event.kind != rt::EventKind::kSized || event.control != 0 || event.width <= 0 ||
      event.height <= 0) {
    return Reply::kPass;
  }
  rt::Window& window = manager.window();
  // Bounded by the recorded rectangles, not by the window's present count, so a control created
  // after opening never indexes past the record.
  for (rt::ControlId control = 1; control <= static_cast<int>(designed_.size()); ++control) {
    const rt::ControlDescription& described = window.control_description(control);
    // The toolbar stays along the top edge.
    if (described.use_name == Toolbar::kGroup || described.parent == Toolbar::kGroup) {
      continue;
    }
    const rt::Rect at = Place(described.kind, designed_[control - 1], designed_width_,
                              designed_height_, event.width, event.height);
    if (at != window.state(control).at) {
      window.set_rect(control, at);
    }
  }
  return Reply::kPass;
}

}  // namespace appkit
