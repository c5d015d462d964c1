#include "platform/runtime/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace rt {

FileLock::FileLock(int fd, std::filesystem::path lock_file)
    : fd_(fd), lock_file_(std::move(lock_file)) {}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), lock_file_(std::move(other.lock_file_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    lock_file_ = std::move(other.lock_file_);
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

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& path, std::string* error) {
  return take(path, true, error);
}

std::optional<FileLock> FileLock::try_acquire(const std::filesystem::path& path,
                                              std::string* error) {
  return take(path, false, error);
}

std::optional<FileLock> FileLock::take(const std::filesystem::path& path, bool wait,
                                       std::string* error) {
  if (error != nullptr) {
    error->clear();
  }
  std::filesystem::path lock_file = path;
  lock_file += ".lock";
  auto fail = [&](const char* what) {
    if (error != nullptr) {
      *error = std::string(what) + " \"" + lock_file.string() + "\": " + std::strerror(errno);
    }
    return std::nullopt;
  };
  // A descriptor per lock object: flock locks belong to the open file, so two
  // objects in one process exclude each other like two processes do.
  const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    return fail("No se puede abrir el archivo de bloqueo");
  }
  int taken;
  do {
    taken = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (taken != 0 && errno == EINTR);
  if (taken != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      return std::nullopt;
    }
    errno = err;
    return fail("No se puede bloquear");
  }
  return FileLock(fd, std::move(lock_file));
}

}  // namespace rt
