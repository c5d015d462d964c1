#pragma once

#include <QRect>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/window_description.h"

class QWidget;

namespace qtfe {
class WindowView;
}

namespace screen_test {

// A control's rectangle in the window's own coordinates.
QRect InView(const qtfe::WindowView& view, const QWidget& widget);
// "x,y wxh", for messages.
std::string Place(const QRect& r);

// The widget the window draws for the described control `use_name` (its
// number is its place in `layout`); null when there is none.
const QWidget* ControlWidget(const qtfe::WindowView& view, const rt::WindowDescription& layout,
                             std::string_view use_name);
// The control's rectangle in the window, empty when it has no widget.
QRect ControlPlace(const qtfe::WindowView& view, const rt::WindowDescription& layout,
                   std::string_view use_name);

// Where each described control stands, one line per fault: a control with no
// widget, not shown, or reaching outside the window or the tab or group
// holding it; a control named in `hidden` shown all the same. A tab is its
// sheet's page and is not checked on its own; a control on a page not in
// front is checked for its place only.
std::vector<std::string> PlacementProblems(const qtfe::WindowView& view,
                                           const rt::WindowDescription& layout,
                                           const std::set<std::string>& hidden = {});

}  // namespace screen_test
