#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace appkit {
class ErrorStatusClass;
}

namespace zorva {

// This thread's error status, which ModuleErrors reports against: built the
// first time the module works on a thread and destroyed when the thread ends.
appkit::ErrorStatusClass& ModuleErrorStatus();

// The views of one window procedure on one thread. They stay bound for the
// rest of the thread's life and are closed when it ends, whether or not the
// window closed them already (closing a closed view is harmless).
class ThreadViews {
 public:
  virtual ~ThreadViews() = default;
  virtual void Close() = 0;
};

namespace detail {
ThreadViews* FindThreadViews(std::string_view procedure);
ThreadViews& AddThreadViews(std::string_view procedure, std::unique_ptr<ThreadViews> views);
}  // namespace detail

// The views of `procedure` on this thread, bound (built) the first time the
// procedure runs on the thread. Views is a ThreadViews built from nothing.
template <class Views>
Views& BindThreadViews(std::string_view procedure) {
  if (ThreadViews* bound = detail::FindThreadViews(procedure)) {
    return static_cast<Views&>(*bound);
  }
  return static_cast<Views&>(detail::AddThreadViews(procedure, std::make_unique<Views>()));
}

// The procedures whose views are bound on this thread, in the order bound.
std::vector<std::string> BoundProcedures();

// The assignment e-mail's file of this thread: `release` runs when the thread
// ends, after its views are closed. A second binding on the same thread
// replaces nothing and returns false.
bool BindMailFile(std::function<void()> release);
bool MailFileBound();

}  // namespace zorva
