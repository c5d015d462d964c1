#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rt {

// An exclusive lock on a path, held while the object lives. It is taken on a lock
// file beside the path ("<path>.lock", created when missing and never removed, so
// two lockers always meet on the same file) through a descriptor of its own, so it
// excludes other lock objects of this process (on any thread) and of other
// processes alike. The system drops it when the holder dies. Advisory: it only
// keeps out those who take the same lock.
class FileLock {
 public:
  // Waits as long as another holder has the lock. Nothing, with `error` set, when
  // the lock file cannot be opened.
  static std::optional<FileLock> acquire(const std::filesystem::path& path,
                                         std::string* error = nullptr);
  // Nothing when another holder has the lock (`error` then empty) or the lock file
  // cannot be opened (`error` set).
  static std::optional<FileLock> try_acquire(const std::filesystem::path& path,
                                             std::string* error = nullptr);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  const std::filesystem::path& lock_file() const { return lock_file_; }

 private:
  FileLock(int fd, std::filesystem::path lock_file);
  static std::optional<FileLock> take(const std::filesystem::path& path, bool wait,
                                      std::string* error);
  void release();

  int fd_ = -1;
  std::filesystem::path lock_file_;
};

}  // namespace rt
