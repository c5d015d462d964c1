/*
 * Stores each message as its own ".eml" file and clears half-written ones. The bytes go first into
 * a hidden ".part" file, are flushed to disk, and only then get their final name through a hard
 * link. Writers share a lock on the folder while the clean-up needs it alone, so neither disturbs
 * the other. Failures come back as text in the result's error.
 */
#include "suite/vlx70/outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/runtime/file_lock.h"
#include "platform/runtime/private_folder.h"

namespace vlx {
namespace {

// Zero-padded fields make name order follow time order to the second, and UTC keeps local clock
// changes from upsetting it. Messages of the same second sort by their random part.
std::string file_stem(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // One generator per thread needs no lock, and each is seeded on its own.
  static thread_local std::mt19937 generator{std::random_device{}()};
  // The text takes 8+1+6+1+8 = 24 characters plus the terminator.
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%04d%02d%02d-%02d%02d%02d-%08x", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<unsigned>(generator()));
  return text.data();
}

// write() may take fewer bytes than offered, so the loop goes on with the remainder: if 4 of 10
// are taken, the next call offers 6. On failure errno is left for the caller.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string failure(std::string_view what, const std::filesystem::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace

void remove_abandoned_parts(const std::filesystem::path& folder) {
  const auto alone = rt::FileLock::try_acquire(folder);
  if (!alone) {
    return;
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // For ".x.part" the extension is ".part"; a file named just ".part" has no extension and
    // stays.
    const bool partial = name.starts_with(".") && entry.path().extension() == ".part";
    std::error_code type_error;
    if (partial && entry.is_regular_file(type_error)) {
      std::filesystem::remove(entry.path(), type_error);
    } else if (name == ".envio.lock" && rt::FileLock::try_acquire(entry.path())) {
      // Nobody drains with it: earlier versions' drains are done.
      std::filesystem::remove(entry.path(), type_error);
    }
  }
}

OutboxResult write_to_outbox(const std::filesystem::path& folder, std::string_view message,
                             std::chrono::system_clock::time_point when) {
  OutboxResult result;
  std::string why;
  if (!rt::create_private_folders(folder, &why)) {
    result.error = "No se puede crear la bandeja de salida: " + why;
    return result;
  }
  // Must come before the shared lock below, which would count as a writer at work.
  remove_abandoned_parts(folder);
  // Shared with other writers; keeps the removal of abandoned parts away.
  const auto writing = rt::FileLock::acquire(folder, &why, rt::FileLock::Mode::kShared);
  if (!writing) {
    result.error = "No se puede escribir en la bandeja de salida: " + why;
    return result;
  }
  // The partial file starts with a dot so readers of "*.eml" never pick it up.
  const std::string stem = file_stem(when);
  const auto partial = folder / ("." + stem + ".part");
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    result.error = failure("No se puede escribir en la bandeja de salida", partial, errno);
    return result;
  }
  // Flushed before the final name exists, so a crash cannot leave an ".eml" whose content never
  // reached the disk.
  const bool written = write_all(fd, message) && ::fsync(fd) == 0;
  // Saved at once because close() and unlink() may change errno.
  const int write_error = errno;
  ::close(fd);
  if (!written) {
    ::unlink(partial.c_str());
    result.error = failure("No se puede escribir en la bandeja de salida", partial, write_error);
    return result;
  }
  // link() then unlink() rather than rename(): link refuses an existing name, so a
  // message already in the outbox can never be overwritten.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Tries "stem.eml", then "stem-1.eml" up to "stem-99.eml".
    const auto target =
        folder / (attempt == 0 ? stem + ".eml" : stem + "-" + std::to_string(attempt) + ".eml");
    if (::link(partial.c_str(), target.c_str()) == 0) {
      ::unlink(partial.c_str());
      // Flushing the folder makes the new name last through a power cut. A failure here is
      // ignored, as the message is already in place.
      const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
      }
      result.file = target;
      return result;
    }
    // Only a taken name is worth another try.
    if (errno != EEXIST) {
      result.error = failure("No se puede escribir en la bandeja de salida", target, errno);
      ::unlink(partial.c_str());
      return result;
    }
  }
  ::unlink(partial.c_str());
  result.error = "No se puede escribir en la bandeja de salida " + folder.string() +
                 ": demasiados mensajes con el mismo nombre";
  return result;
}

}  // namespace vlx
