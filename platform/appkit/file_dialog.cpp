/*
 * Holds a prepared dialog request and shows a copy of it each time a file is asked for, turning a
 * cancelled dialog into nothing or into the caller's current path.
 */
#include "platform/appkit/file_dialog.h"

namespace appkit {

void FileDialogClass::Init(std::string_view title, std::string_view filters,
                           rt::FileDialogFlags flags) {
  // Starting from a fresh request drops filters added before a repeated Init.
  request_ = rt::FileDialogRequest{};
  request_.title = title;
  request_.flags = flags;
  SetFilters(filters);
}

void FileDialogClass::SetFilters(std::string_view filters) {
  request_.filters = rt::parse_file_filters(filters);
}

void FileDialogClass::AddFilter(std::string_view name, std::string_view pattern) {
  request_.filters.push_back({std::string(name), std::string(pattern)});
}

std::optional<std::string> FileDialogClass::Ask(std::string_view initial_path) const {
  // The initial path goes into a copy, so one call's folder does not carry over to the next.
  rt::FileDialogRequest request = request_;
  request.initial_path = initial_path;
  return rt::file_dialog(request);
}

std::string FileDialogClass::AskOrKeep(std::string_view current,
                                       std::string_view initial_path) const {
  if (auto chosen = Ask(initial_path)) {
    return *std::move(chosen);
  }
  return std::string(current);
}

}  // namespace appkit
