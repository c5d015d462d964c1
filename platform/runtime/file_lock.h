#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rt {

// A lock on a path, held while the object lives. It is taken on the file itself,
// so it leaves nothing on disk; while no file is at the path, on the folder that
// would hold it, so that whoever creates the file does so alone (missing files of
// one folder therefore share its lock: whoever holds one takes no other there).
// It excludes other lock objects of this process (on any thread) and of other
// processes alike, for every user who may read the file; the system drops it
// when the holder dies. Advisory: it only keeps out those who take the same
// lock.
//
// A file that write_file_atomically replaces under the lock keeps it: the lock
// moves to the new file, and a waiter that wakes on the old one takes the new
// one's turn instead.
class FileLock {
 public:
  enum class Mode {
    kExclusive,
    kShared,  // with other shared holders; excludes an exclusive one
  };

  // Waits as long as another holder has the lock. Nothing, with `error` set, when
  // neither the file nor its folder can be opened.
  static std::optional<FileLock> acquire(const std::filesystem::path& path,
                                         std::string* error = nullptr,
                                         Mode mode = Mode::kExclusive);
  // Nothing when another holder has the lock (`error` then empty) or the file
  // cannot be opened (`error` set).
  static std::optional<FileLock> try_acquire(const std::filesystem::path& path,
                                             std::string* error = nullptr,
                                             Mode mode = Mode::kExclusive);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  const std::filesystem::path& path() const { return path_; }

  // The file now at the path was put there by rename from `locked`, a descriptor
  // of it that already holds an exclusive lock: the lock is held through it from
  // now on, and the previous file's (or folder's) lock is let go.
  void moved_to(int locked);

 private:
  FileLock(int fd, std::filesystem::path path);
  static std::optional<FileLock> take(const std::filesystem::path& path, bool wait, Mode mode,
                                      std::string* error);
  void release();

  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace rt
