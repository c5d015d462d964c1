#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/data/change_notice.h"
#include "platform/runtime/threads.h"
#include "suite/host/assignment_watch.h"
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
  // Starts an exported window procedure at one record (the reviewer browse
  // at a request) on a new thread; 0 as for Start.
  rt::ThreadNumber StartAt(std::string_view name, long number);

  // Notes what the tree said and gives the text to show for it.
  std::string Notified(const rt::Notification& notification);

  enum class ShowTree { kShown, kStarted, kAlreadyShown, kNoTree };
  // The menu's "Mostrar árbol de Soporte": event 99999 to the tree when it hid
  // itself; the tree started again when it was closed.
  ShowTree ShowTreeAgain();
  bool tree_hidden() const { return tree_hidden_; }
  rt::ThreadNumber tree_thread() const { return tree_thread_; }

  // Starts the watch of requests assigned by others to the signed-in
  // staff member `staff_code` (user `user`) on a thread of its own, fed by
  // the change notices of the request table, handing each burst to
  // `deliver` on that thread; the watch ends with the session. From any
  // thread (the host's sign-in calls it). False when a watch runs already,
  // the session is ending, the code is blank or the thread could not start.
  bool WatchAssignments(const std::string& staff_code, const std::string& user,
                        AssignmentWatch::Deliver deliver);

  // Ends the watch of assignments, then asks every procedure's windows to
  // close, waits for their threads to end, then ZORVA:KILL. False when a thread did not end within
  // `timeout` (KILL still runs). Only the first call does anything.
  bool End(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  void EndWatch(std::chrono::milliseconds timeout);

  ModuleLibrary& module_;
  HostServices& services_;
  rt::ThreadNumber tree_thread_ = 0;
  bool tree_hidden_ = false;
  // Set by Init on the start-up thread, read by End on the main one.
  std::atomic<bool> initialised_{false};
  bool ended_ = false;
  // The watch, started from the sign-in's thread and ended from this one.
  std::mutex watch_mutex_;
  bool watch_closed_ = false;
  std::unique_ptr<AssignmentWatch> watch_;
  rt::ThreadNumber watch_thread_ = 0;
  data::ChangeSubscription watch_notices_;
};

}  // namespace host
