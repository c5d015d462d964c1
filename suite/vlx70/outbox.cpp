#include "suite/vlx70/outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

namespace vlx {
namespace {

std::string file_stem(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  static thread_local std::mt19937 generator{std::random_device{}()};
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%04d%02d%02d-%02d%02d%02d-%08x", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<unsigned>(generator()));
  return text.data();
}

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

OutboxResult write_to_outbox(const std::filesystem::path& folder, std::string_view message,
                             std::chrono::system_clock::time_point when) {
  OutboxResult result;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    result.error =
        "No se puede crear la bandeja de salida " + folder.string() + ": " + ec.message();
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
  const bool written = write_all(fd, message) && ::fsync(fd) == 0;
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
    const auto target =
        folder / (attempt == 0 ? stem + ".eml" : stem + "-" + std::to_string(attempt) + ".eml");
    if (::link(partial.c_str(), target.c_str()) == 0) {
      ::unlink(partial.c_str());
      const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
      }
      result.file = target;
      return result;
    }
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
