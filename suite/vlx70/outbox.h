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

// Writes one message into `folder` (created when missing, its owner's only) as a
// new ".eml" file, readable by its owner only, atomically: other programs see
// either no file or the whole message, never a part, and no existing file is
// ever replaced. What writers that died mid-write left goes first.
OutboxResult write_to_outbox(const std::filesystem::path& folder, std::string_view message,
                             std::chrono::system_clock::time_point when);

// Removes the hidden ".part" files, each a message half written when its
// writer died, from `folder`, and the lock file earlier versions kept there.
// Writers hold a shared lock on the folder while they write, so this happens
// only when none is at work (otherwise the next call does it); a partial
// message is never sent, as drains take only ".eml" files.
void remove_abandoned_parts(const std::filesystem::path& folder);

}  // namespace vlx
