/*
 * Runs the module for the host: INIT, procedures on threads of their own, the tree's state, the
 * assignment watch and the final shutdown. Notified keeps tree_hidden_ in step with what the tree
 * reports, and ShowTreeAgain relies on it to choose between waking the tree and starting it. The
 * watch has its own mutex because it may be started from another thread than the one that ends it.
 */
#include "suite/host/session.h"

#include "platform/runtime/front_end.h"
#include "platform/runtime/text.h"

namespace host {

std::string NotificationText(const rt::Notification& notification, bool from_tree) {
  switch (notification.code) {
    case kTreeOpened:
      return "Árbol de Soporte abierto";
    case kTreeHidden:
      // Its parameter, the thread it launched last, means nothing to the user.
      return "Árbol de Soporte oculto (menú Soporte › Mostrar árbol de Soporte)";
    default:
      // Code 7 with parameter 3 from another window reads "Aviso 7 (3) de otra ventana del
      // módulo".
      return "Aviso " + std::to_string(notification.code) + " (" +
             std::to_string(notification.parameter) + ") " +
             (from_tree ? "del Árbol de Soporte" : "de otra ventana del módulo");
  }
}

Session::Session(ModuleLibrary& module, HostServices& services)
    : module_(module), services_(services) {}

Session::~Session() {
  End();
}

void Session::Init() {
  if (initialised_.exchange(true)) {
    return;
  }
  module_.Init(&services_.errors(), &services_.settings());
}

rt::ThreadNumber Session::StartTree() {
  tree_thread_ = Start("ZORVA:TREEAPP");
  tree_hidden_ = false;
  return tree_thread_;
}

rt::ThreadNumber Session::Start(std::string_view name) {
  rt::Procedure procedure = module_.procedure(name);
  if (!procedure) {
    return 0;
  }
  return rt::start(std::move(procedure), kProcedureStack);
}

rt::ThreadNumber Session::StartAt(std::string_view name, long number) {
  rt::Procedure procedure = module_.procedure_at(name, number);
  if (!procedure) {
    return 0;
  }
  return rt::start(std::move(procedure), kProcedureStack);
}

std::string Session::Notified(const rt::Notification& notification) {
  // Thread 0 stands for no tree, so a notification from thread 0 is not taken for the tree's.
  if (notification.from_thread == tree_thread_ && tree_thread_ != 0) {
    if (notification.code == kTreeOpened) {
      tree_hidden_ = false;
    } else if (notification.code == kTreeHidden) {
      tree_hidden_ = true;
    }
  }
  return NotificationText(notification,
                          notification.from_thread == tree_thread_ && tree_thread_ != 0);
}

Session::ShowTree Session::ShowTreeAgain() {
  if (tree_thread_ == 0 || !rt::thread_running(tree_thread_)) {
    return StartTree() != 0 ? ShowTree::kStarted : ShowTree::kNoTree;
  }
  if (!tree_hidden_) {
    return ShowTree::kAlreadyShown;
  }
  const rt::WindowId tree_window = rt::top_window(tree_thread_);
  if (tree_window == 0 || !rt::post(tree_window, rt::Event::user(kShowTreeEvent))) {
    return ShowTree::kNoTree;
  }
  // Cleared only once the event is posted; after a failed post the tree still counts as hidden and
  // the user can ask again.
  tree_hidden_ = false;
  return ShowTree::kShown;
}

bool Session::WatchAssignments(const std::string& staff_code, const std::string& user,
                               AssignmentWatch::Deliver deliver) {
  std::lock_guard lock(watch_mutex_);
  if (watch_ || watch_closed_ || rt::is_blank(staff_code)) {
    return false;
  }
  auto watch = std::make_unique<AssignmentWatch>(staff_code, user, std::move(deliver));
  // The thread gets a plain pointer, as watch_ takes ownership only once the thread has started.
  // If it does not start, the local unique_ptr frees the watch.
  AssignmentWatch* running = watch.get();
  watch_thread_ = rt::start([running] { running->Run(); }, kProcedureStack);
  if (watch_thread_ == 0) {
    return false;
  }
  watch_ = std::move(watch);
  watch_notices_ = data::subscribe_changes(
      {"RSO"}, [running](const data::ChangeBatch& batch) { running->Take(batch); });
  return true;
}

void Session::EndWatch(std::chrono::milliseconds timeout) {
  std::lock_guard lock(watch_mutex_);
  // Set under the same lock that WatchAssignments takes, so a sign-in finishing late cannot start
  // a watch that nobody would end.
  watch_closed_ = true;
  if (!watch_) {
    return;
  }
  // Notices are cut off before the watch is stopped, since their callback holds a plain pointer to
  // it.
  watch_notices_.reset();
  watch_->Stop();
  if (!rt::wait_thread_end(watch_thread_, timeout)) {
    // Still reading: it must not outlive the watch it runs.
    (void)watch_.release();
  }
}

bool Session::End(std::chrono::milliseconds timeout) {
  if (ended_) {
    return true;
  }
  // Set first, so the destructor's call after an explicit End does nothing. The timeout applies to
  // the watch and to the other threads in turn, so the two waits can add up.
  ended_ = true;
  EndWatch(timeout);
  const bool all_ended = rt::close_down_all(timeout);
  // KILL is called only when INIT was, and after the wait for the procedure threads.
  if (initialised_) {
    module_.Kill();
  }
  return all_ended;
}

}  // namespace host
