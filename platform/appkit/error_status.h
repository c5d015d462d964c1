#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace appkit {

// What one procedure thread's errors are reported against: the names of the
// procedures open on the thread, innermost last, and the last error reported.
class ErrorStatusClass {
 public:
  struct Error {
    int code = 0;              // the engine's or the layer's number, 0: none
    std::string text;          // what went wrong, as the layer words it
    std::string file;          // the table (file) it happened on, may be empty
    std::string file_message;  // the engine's own message for it
    std::string procedure;     // the procedure that was current
  };

  void PushProcedure(std::string_view name);
  // Back to the name current before the last push; harmless with none left.
  void PopProcedure();
  // The current procedure's name; empty when no procedure has named itself.
  const std::string& Procedure() const;
  std::size_t Depth() const { return names_.size(); }

  void SetLastError(Error error) { last_ = std::move(error); }
  const Error& LastError() const { return last_; }
  void ClearLastError() { last_ = Error{}; }

 private:
  std::vector<std::string> names_;
  Error last_;
};

// The calling thread's status: built on its first use on a thread and destroyed
// when the thread ends, so each procedure thread has its own.
ErrorStatusClass& ThisThreadErrorStatus();

}  // namespace appkit
