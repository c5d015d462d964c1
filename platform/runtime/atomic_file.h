#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/file_lock.h"

namespace rt {

// Called once the new content is written and flushed to a temporary file beside the
// target, just before that file takes the target's place. Tests use it to stop the
// process at the one moment a crash could hit.
using BeforeReplace = std::function<void(const std::filesystem::path& temporary)>;

// Replaces the file at `path` with `content` so that anyone opening it, even after
// a crash or power loss, finds either the whole old file or the whole new one: the
// content goes to a temporary file in the same folder, is flushed to disk, and is
// renamed over the target; the folder is flushed too.
//
// The caller holds `lock`, an exclusive FileLock on `path`; the new file takes it
// over once in place. Under it no one else writes the file, so the temporaries of
// writers that died before their rename are removed first. Temporary names are
// hidden (".<name>.<8 hex digits>.tmp", a long name shortened and marked with its
// hash) and always fit the folder's limit on names.
//
// A new file is readable and writable by its owner only, whatever the umask; an
// existing file keeps its permissions. False, with `error` set, when the file
// cannot be written; the old file is then untouched and no temporary file is left
// behind.
bool write_file_atomically(const std::filesystem::path& path, std::string_view content,
                           FileLock& lock, std::string* error = nullptr,
                           const BeforeReplace& before_replace = {});

}  // namespace rt
