#include "platform/runtime/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/runtime/text.h"

namespace rt {
namespace {

constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kRandomDigits = 8;
constexpr mode_t kOwnerOnly = 0600;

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

std::filesystem::path folder_of(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path{"."} : folder;
}

std::string hex(std::uint32_t value) {
  char text[kRandomDigits + 1];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

// FNV-1a: the same short mark for a long name on every run and machine.
std::uint32_t name_hash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : name) {
    hash = (hash ^ c) * 16777619u;
  }
  return hash;
}

// What the temporaries of `name` start with after their dot: the name itself, or
// as much of it as leaves room in `name_max` bytes, marked with its hash.
std::string temporary_stem(const std::string& name, std::size_t name_max) {
  const std::size_t around = 1 + 1 + kRandomDigits + kTemporaryEnd.size();
  if (around + name.size() <= name_max) {
    return name;
  }
  std::string mark = "~";
  mark += hex(name_hash(name));
  const std::size_t room = name_max > around + mark.size() ? name_max - around - mark.size() : 0;
  std::size_t keep = 0;
  while (keep < name.size()) {
    const std::size_t length = utf8_sequence_length(name, keep);
    const std::size_t step = length == 0 ? 1 : length;
    if (keep + step > room) {
      break;
    }
    keep += step;
  }
  return name.substr(0, keep) + mark;
}

bool all_of(std::string_view text, bool (*accept)(char)) {
  for (char c : text) {
    if (!accept(c)) {
      return false;
    }
  }
  return !text.empty();
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool is_digit_or_dash(char c) {
  return (c >= '0' && c <= '9') || c == '-';
}

// ".<stem>.<8 hex>.tmp", the temporaries written here.
bool is_temporary(std::string_view entry, std::string_view stem) {
  const std::size_t size = 1 + stem.size() + 1 + kRandomDigits + kTemporaryEnd.size();
  if (entry.size() != size || entry[0] != '.' || entry.substr(1, stem.size()) != stem ||
      entry[1 + stem.size()] != '.' || !entry.ends_with(kTemporaryEnd)) {
    return false;
  }
  return all_of(entry.substr(2 + stem.size(), kRandomDigits), is_hex_digit);
}

// "<start><pid>-<n>-<random>", start being ".<name>.tmp": the temporaries
// earlier versions wrote while they locked "<name>.lock".
bool is_earlier_temporary(std::string_view entry, std::string_view start) {
  return entry.starts_with(start) && all_of(entry.substr(start.size()), is_digit_or_dash);
}

// Removes the file `entry` of `folder` unless someone holds a lock on it.
void remove_if_abandoned(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::unlink(file.c_str());
  }
  ::close(fd);
}

bool is_busy(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    return false;
  }
  const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return busy;
}

// What writers of `path` left when they died before their rename, and the lock
// files earlier versions kept beside it. Run under the file's lock, so no living
// writer of this version has a temporary here; one of an earlier version still
// at work holds its lock file, and then its files are left alone.
void remove_leftovers(const std::filesystem::path& path, const std::string& stem) {
  const std::filesystem::path folder = folder_of(path);
  const std::string name = path.filename().string();
  const std::string earlier_lock = name + ".lock";
  std::string earlier_start = ".";
  earlier_start.append(name).append(".tmp");
  const bool earlier_at_work = is_busy(folder / earlier_lock);
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) {
    return;
  }
  // Read by hand: a folder of thousands of documents is scanned on every
  // rewrite, and only hidden names and the earlier lock file can match.
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view entry_name = entry->d_name;
    if (is_temporary(entry_name, stem) ||
        (!earlier_at_work &&
         (is_earlier_temporary(entry_name, earlier_start) || entry_name == earlier_lock))) {
      remove_if_abandoned(folder / entry_name);
    }
  }
  ::closedir(entries);
}

std::size_t name_limit(const std::filesystem::path& folder) {
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& path, std::string_view content,
                           FileLock& lock, std::string* error,
                           const BeforeReplace& before_replace) {
  auto fail = [&](const char* what, const std::filesystem::path& on, int err) {
    if (error != nullptr) {
      *error = describe(what, on, err);
    }
    return false;
  };

  struct stat old_file {};
  const bool replacing = ::stat(path.c_str(), &old_file) == 0;
  const std::filesystem::path folder = folder_of(path);
  const std::string stem = temporary_stem(path.filename().string(), name_limit(folder));
  remove_leftovers(path, stem);

  thread_local std::mt19937 random{std::random_device{}()};
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
    temporary = folder / ("." + stem + "." + hex(random()) + std::string(kTemporaryEnd));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly);
    if (fd < 0 && errno != EEXIST) {
      break;
    }
  }
  if (fd < 0) {
    return fail("No se puede crear el archivo temporal", temporary, errno);
  }
  auto abandon = [&](const char* what) {
    const int err = errno;
    ::unlink(temporary.c_str());
    ::close(fd);
    return fail(what, path, err);
  };
  // Locked before it can take the file's place, so whoever waits for the file
  // finds the new one taken too.
  if (::flock(fd, LOCK_EX) != 0) {
    return abandon("No se puede bloquear");
  }
  if (::fchmod(fd, replacing ? old_file.st_mode & 07777 : kOwnerOnly) != 0) {
    return abandon("No se pueden poner los permisos de");
  }
  if (!write_all(fd, content)) {
    return abandon("No se puede escribir");
  }
  if (::fsync(fd) != 0) {
    return abandon("No se puede guardar en disco");
  }
  if (before_replace) {
    before_replace(temporary);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    return abandon("No se puede reemplazar");
  }
  lock.moved_to(fd);
  sync_folder(folder);
  return true;
}

}  // namespace rt
