#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace vlx {

struct OutboxResult {
  std::filesystem::path file;  // the message's file when written
  std::string error;           // empty when written; otherwise why not, for the user
};

// Writes one message into `folder` (created when missing) as a new ".eml" file,
// atomically: other programs see either no file or the whole message, never a
// part, and no existing file is ever replaced.
OutboxResult write_to_outbox(const std::filesystem::path& folder, std::string_view message,
                             std::chrono::system_clock::time_point when);

}  // namespace vlx
