#include "platform/runtime/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace rt {
namespace {

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::filesystem::path folder_of(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path{"."} : folder;
}

}  // namespace

FileLock::FileLock(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

FileLock::~FileLock() {
  release();
}

void FileLock::release() {
  if (fd_ >= 0) {
    // Closing the only descriptor of this open file drops the lock.
    ::close(fd_);
    fd_ = -1;
  }
}

void FileLock::moved_to(int locked) {
  release();
  fd_ = locked;
}

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& path, std::string* error,
                                          Mode mode) {
  return take(path, true, mode, error);
}

std::optional<FileLock> FileLock::try_acquire(const std::filesystem::path& path, std::string* error,
                                              Mode mode) {
  return take(path, false, mode, error);
}

std::optional<FileLock> FileLock::take(const std::filesystem::path& path, bool wait, Mode mode,
                                       std::string* error) {
  if (error != nullptr) {
    error->clear();
  }
  const int operation = (mode == Mode::kShared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
  // A file replaced while we waited for it is no longer the one at the path:
  // its replacement is locked instead, until what is locked is what is there.
  for (;;) {
    struct stat before {};
    const bool exists = ::stat(path.c_str(), &before) == 0;
    const std::filesystem::path target = exists ? path : folder_of(path);
    // A descriptor per lock object: flock locks belong to the open file, so two
    // objects in one process exclude each other like two processes do.
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | (exists ? 0 : O_DIRECTORY));
    if (fd < 0) {
      if (exists && errno == ENOENT) {
        continue;
      }
      if (error != nullptr) {
        *error =
            "No se puede abrir para bloquear \"" + target.string() + "\": " + std::strerror(errno);
      }
      return std::nullopt;
    }
    int taken;
    do {
      taken = ::flock(fd, operation);
    } while (taken != 0 && errno == EINTR);
    if (taken != 0) {
      const int err = errno;
      ::close(fd);
      if (err != EWOULDBLOCK && error != nullptr) {
        *error = "No se puede bloquear \"" + target.string() + "\": " + std::strerror(err);
      }
      return std::nullopt;
    }
    struct stat now {};
    const bool exists_now = ::stat(path.c_str(), &now) == 0;
    struct stat locked {};
    if (exists ? exists_now && ::fstat(fd, &locked) == 0 && same_file(locked, now) : !exists_now) {
      return FileLock(fd, path);
    }
    ::close(fd);
  }
}

}  // namespace rt
