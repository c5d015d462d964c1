#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/dialogs.h"

namespace appkit {

// A file-choosing dialog set up once by a window (title, filters, flags) and
// asked whenever the user wants a file, like the document choosers of the
// forms and the file cells of in-place editing.
class FileDialogClass {
 public:
  void Init(std::string_view title, std::string_view filters = "All Files|*.*",
            rt::FileDialogFlags flags = {});
  void SetTitle(std::string_view title) { request_.title = title; }
  // "All Files|*.*|Texts|*.txt"
  void SetFilters(std::string_view filters);
  void AddFilter(std::string_view name, std::string_view pattern);
  void SetFlags(rt::FileDialogFlags flags) { request_.flags = flags; }
  const rt::FileDialogRequest& request() const { return request_; }

  // The chosen path, or nothing when the user cancelled.
  std::optional<std::string> Ask(std::string_view initial_path = {}) const;
  // The chosen path; `current` when the user cancelled, so a field keeps its value.
  std::string AskOrKeep(std::string_view current, std::string_view initial_path = {}) const;

 private:
  rt::FileDialogRequest request_;
};

}  // namespace appkit
