#pragma once

#include <string>
#include <vector>

namespace qtfe {
class WindowView;
}

namespace screen_test {

// What a user would see as wrong in a window as drawn: a control reaching
// outside the window (or the page or group holding it), two controls over
// each other, a prompt, check box or button whose text does not fit, an entry
// or drop list too low for its font, a list header cut short. One line each.
std::vector<std::string> LayoutProblems(const qtfe::WindowView& view);

}  // namespace screen_test
