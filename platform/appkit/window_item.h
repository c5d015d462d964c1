#pragma once

#include "platform/runtime/event.h"

namespace appkit {

class WindowManager;

// What a step or an item did with an event.
enum class Reply {
  kPass,      // not its business, or handled and later steps may see it too
  kConsumed,  // handled; the steps after it do not see the event
};

// Something a window manager carries beside its own steps: a browse, the
// resizer, the toolbar, field history, in-place editing. The manager shows it
// the window's life in order: opened, every event before its own steps, the
// completion check and the saved record, closing. Items are owned by the
// window procedure (usually members of the window's class) and must outlive
// the manager's run.
class WindowItem {
 public:
  virtual ~WindowItem() = default;

  // The window has opened: its controls exist and can be set up.
  virtual void WindowOpened(WindowManager& manager) { (void)manager; }
  // Each event, before the manager's own steps and in the order items were added.
  virtual Reply TakeEvent(WindowManager& manager, const rt::Event& event) {
    (void)manager;
    (void)event;
    return Reply::kPass;
  }
  // Before the window completes (saves): false stops the completion, for an
  // item with work the user must finish first. The item tells the user why.
  virtual bool CanComplete(WindowManager& manager) {
    (void)manager;
    return true;
  }
  // The window saved its record (inserted or changed).
  virtual void RecordSaved(WindowManager& manager) { (void)manager; }
  // The window is closing; its controls still exist.
  virtual void WindowClosing(WindowManager& manager) { (void)manager; }
};

}  // namespace appkit
