#pragma once

#include "platform/runtime/window_description.h"

// The tree window's description (layout "ZORVA001") and its controls'
// use-names, in the window's order.
namespace zorva::tree_app {

inline constexpr const char* kButton1 = "?Button1";  // "Definidos por Usuario"
inline constexpr const char* kList1 = "?List1";      // the tree
inline constexpr const char* kSheet1 = "?Sheet1";
inline constexpr const char* kTab1 = "?Tab1";
inline constexpr const char* kExact = "?loc:exact";
inline constexpr const char* kFind = "?loc:find";
inline constexpr const char* kList2 = "?List2";      // the same nodes, flat
inline constexpr const char* kButton7 = "?Button7";  // "&Expandir Todo"
inline constexpr const char* kButton4 = "?Button4";  // hides the tree
inline constexpr const char* kButton8 = "?Button8";  // "Contraer Todo"

// The tree's place: the window's resize keeps its corner and gives it the
// window's width and height less these margins.
inline constexpr int kTreeWidthMargin = 9;
inline constexpr int kTreeHeightMargin = 89;

// The window as designed; the frame adds its toolbar above it.
rt::WindowDescription Layout();

}  // namespace zorva::tree_app
