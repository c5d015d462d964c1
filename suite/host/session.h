#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "platform/runtime/threads.h"
#include "suite/host/host_services.h"
#include "suite/host/module_library.h"

namespace host {

// What the tree's notifications to the host's main thread mean.
inline constexpr int kTreeOpened = 1;  // parameter 0
inline constexpr int kTreeHidden = 2;  // parameter: the thread it launched last (0: none)
// The event that makes a hidden tree visible again.
inline constexpr int kShowTreeEvent = 99999;
// The stack a procedure thread asks for, as the tree asks for its launches.
inline constexpr std::size_t kProcedureStack = 25000;

// The status-bar text for a notification the host's main thread received,
// in terms of windows; `from_tree` when the tree sent it.
std::string NotificationText(const rt::Notification& notification, bool from_tree);

// One run of the module by the host, after the user has signed in: INIT with
// the host's own error handler and settings manager, the tree on a thread of
// its own, other exported procedures from the menus, and at the end every
// procedure thread ended and KILL. Used on the host's main thread (thread 1),
// which receives the tree's notifications.
class Session {
 public:
  Session(ModuleLibrary& module, HostServices& services);
  ~Session();  // ends the session if End() was not called
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ZORVA:INIT with the host's error handler and settings manager; only the
  // first call does anything.
  void Init();
  // The host's error handler, which INIT handed to the module.
  appkit::ErrorClass& errors() { return services_.errors(); }
  // Starts ZORVA:TREEAPP on a thread of its own; 0 when the module has no
  // tree or the thread could not start.
  rt::ThreadNumber StartTree();
  // Starts an exported window procedure on a new thread; 0 when there is no
  // such export or the thread could not start.
  rt::ThreadNumber Start(std::string_view name);

  // Notes what the tree said and gives the text to show for it.
  std::string Notified(const rt::Notification& notification);

  enum class ShowTree { kShown, kStarted, kAlreadyShown, kNoTree };
  // The menu's "Mostrar árbol de Soporte": event 99999 to the tree when it hid
  // itself; the tree started again when it was closed.
  ShowTree ShowTreeAgain();
  bool tree_hidden() const { return tree_hidden_; }
  rt::ThreadNumber tree_thread() const { return tree_thread_; }

  // Asks every procedure's windows to close, waits for their threads to end,
  // then ZORVA:KILL. False when a thread did not end within `timeout` (KILL
  // still runs). Only the first call does anything.
  bool End(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  ModuleLibrary& module_;
  HostServices& services_;
  rt::ThreadNumber tree_thread_ = 0;
  bool tree_hidden_ = false;
  // Set by Init on the start-up thread, read by End on the main one.
  std::atomic<bool> initialised_{false};
  bool ended_ = false;
};

}  // namespace host
