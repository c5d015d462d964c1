#include "platform/appkit/error_status.h"

#include <memory>

namespace appkit {

void ErrorStatusClass::PushProcedure(std::string_view name) {
  names_.emplace_back(name);
}

void ErrorStatusClass::PopProcedure() {
  if (!names_.empty()) {
    names_.pop_back();
  }
}

const std::string& ErrorStatusClass::Procedure() const {
  static const std::string kNone;
  return names_.empty() ? kNone : names_.back();
}

ErrorStatusClass& ThisThreadErrorStatus() {
  // On the heap: thread_local storage comes out of a procedure thread's stack.
  thread_local const std::unique_ptr<ErrorStatusClass> status =
      std::make_unique<ErrorStatusClass>();
  return *status;
}

}  // namespace appkit
