#pragma once

#include "platform/runtime/window_description.h"
#include "platform/runtime/window_state.h"

namespace gallery {

// The gallery's windows, described as the module describes its own.

// Every control kind: entries with pictures, prompts, displays, a check box, a
// drop list, buttons with our icons, a sheet with tabs, groups, a text box and
// the buttons that raise each dialog.
rt::WindowDescription controls_window();
namespace controls {
enum : rt::ControlId {
  kSheet = 1,
  kTabControls,
  kTabText,
  kNumberPrompt,
  kNumber,
  kDatePrompt,
  kDate,
  kApplicationPrompt,
  kApplication,
  kExact,
  kClientPrompt,
  kClient,
  kButtonsGroup,
  kInsert,
  kChange,
  kDelete,
  kSelect,
  kUp,
  kOk,
  kCancel,
  kNotes,
  kDialogsGroup,
  kMessage,
  kQuestion,
  kStop,
  kFile,
  kCopy,
  kLists,
  kTree,
  kClose,
};
}

// A page-loaded request list with the column groups "Recepcion" and "Cliente"
// and a coloured response list below it.
rt::WindowDescription lists_window();
namespace lists {
enum : rt::ControlId {
  kLocatorPrompt = 1,
  kLocator,
  kRequests,
  kResponsesGroup,
  kResponses,
  kClose,
};
}

// The procedure tree as the module's entry window lays it out.
rt::WindowDescription tree_window();
namespace tree {
enum : rt::ControlId {
  kSheet = 1,
  kTab,
  kExact,
  kFind,
  kCollapse,
  kExpand,
  kHide,
  kUserDefined,
  kTree,
};
}

}  // namespace gallery
