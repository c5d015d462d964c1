#include "platform/runtime/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

namespace rt {
namespace {

std::string describe(const char* what, const std::filesystem::path& path, int err) {
  return std::string(what) + " \"" + path.string() + "\": " + std::strerror(err);
}

bool write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A name no other writer (thread or process) picks at the same moment.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  thread_local std::minstd_rand random{std::random_device{}()};
  const std::string name = "." + path.filename().string() + ".tmp" + std::to_string(::getpid()) +
                           "-" + std::to_string(counter.fetch_add(1)) + "-" +
                           std::to_string(random());
  return path.parent_path() / name;
}

void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& path, std::string_view content,
                           std::string* error, const BeforeReplace& before_replace) {
  auto fail = [&](const char* what, const std::filesystem::path& on, int err) {
    if (error != nullptr) {
      *error = describe(what, on, err);
    }
    return false;
  };

  struct stat old_file {};
  const bool replacing = ::stat(path.c_str(), &old_file) == 0;

  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
    temporary = temporary_beside(path);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      break;
    }
  }
  if (fd < 0) {
    return fail("No se puede crear el archivo temporal", temporary, errno);
  }
  auto abandon = [&](const char* what) {
    const int err = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return fail(what, path, err);
  };
  if (replacing && ::fchmod(fd, old_file.st_mode & 07777) != 0) {
    return abandon("No se pueden copiar los permisos de");
  }
  if (!write_all(fd, content)) {
    return abandon("No se puede escribir");
  }
  if (::fsync(fd) != 0) {
    return abandon("No se puede guardar en disco");
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temporary.c_str());
    return fail("No se puede cerrar", path, err);
  }
  if (before_replace) {
    before_replace(temporary);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temporary.c_str());
    return fail("No se puede reemplazar", path, err);
  }
  sync_folder(path.parent_path());
  return true;
}

}  // namespace rt
