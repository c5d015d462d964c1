#include "zorva/module/thread_life.h"

#include <vector>

#include "platform/appkit/error_status.h"
#include "platform/runtime/threads.h"

namespace zorva {
namespace {

// What the module keeps per thread. It lives on the heap (procedure threads
// start with small stacks) and is reached through a plain pointer, so the
// thread-end step finds it whatever order the thread's own objects go in.
struct ThreadState {
  std::unique_ptr<appkit::ErrorStatusClass> status = std::make_unique<appkit::ErrorStatusClass>();
  std::vector<std::pair<std::string, std::unique_ptr<ThreadViews>>> views;
  std::function<void()> release_mail_file;
};

thread_local ThreadState* this_thread_state = nullptr;

// The thread-end steps, in their order: the error status, each procedure's
// views, the e-mail file.
void EndThread() {
  // Anything the steps below do through the module on this thread gets a
  // fresh state, ended by the step registered with it.
  ThreadState* state = this_thread_state;
  this_thread_state = nullptr;
  if (state == nullptr) {
    return;
  }
  state->status.reset();
  for (auto& [procedure, views] : state->views) {
    views->Close();
  }
  state->views.clear();
  if (state->release_mail_file) {
    state->release_mail_file();
  }
  delete state;
}

// The thread-start step: the state, with its error status, is built the first
// time the module works on the thread.
ThreadState& ThisThread() {
  if (this_thread_state == nullptr) {
    this_thread_state = new ThreadState;
    rt::on_thread_end(&EndThread);
  }
  return *this_thread_state;
}

}  // namespace

appkit::ErrorStatusClass& ModuleErrorStatus() {
  return *ThisThread().status;
}

namespace detail {

ThreadViews* FindThreadViews(std::string_view procedure) {
  for (auto& [name, views] : ThisThread().views) {
    if (name == procedure) {
      return views.get();
    }
  }
  return nullptr;
}

ThreadViews& AddThreadViews(std::string_view procedure, std::unique_ptr<ThreadViews> views) {
  auto& bound = ThisThread().views;
  bound.emplace_back(std::string(procedure), std::move(views));
  return *bound.back().second;
}

}  // namespace detail

std::vector<std::string> BoundProcedures() {
  std::vector<std::string> names;
  for (const auto& [name, views] : ThisThread().views) {
    names.push_back(name);
  }
  return names;
}

bool BindMailFile(std::function<void()> release) {
  ThreadState& state = ThisThread();
  if (state.release_mail_file) {
    return false;
  }
  state.release_mail_file = std::move(release);
  return true;
}

bool MailFileBound() {
  return static_cast<bool>(ThisThread().release_mail_file);
}

}  // namespace zorva
