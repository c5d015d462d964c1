#pragma once

#include <vector>

#include "platform/appkit/window_item.h"
#include "platform/runtime/window_description.h"

namespace appkit {

// Makes a window's controls follow its size, with no least or greatest size
// for the window. Positions spread in proportion to the window's new size;
// controls that hold rows or other controls (lists, text boxes, sheets, tabs,
// groups) also grow and shrink with it, while one-line controls (buttons,
// entries, prompts, displays, check boxes, drop lists) keep their height and
// stay centred where they were, widening only when they are entries,
// displays or drop lists. Always measured from the designed layout, so any
// number of resizes never drifts. The toolbar stays where it is.
class Resizer : public WindowItem {
 public:
  void WindowOpened(WindowManager& manager) override;
  Reply TakeEvent(WindowManager& manager, const rt::Event& event) override;

  // Where a control of `kind`, designed at `designed` in a window designed
  // `from_width` by `from_height`, goes in a window of `to_width` by `to_height`.
  static rt::Rect Place(rt::ControlKind kind, rt::Rect designed, int from_width, int from_height,
                        int to_width, int to_height);

 private:
  int designed_width_ = 0;
  int designed_height_ = 0;
  std::vector<rt::Rect> designed_;  // designed_[i] is control i + 1
};

}  // namespace appkit
