#include "platform/runtime/desktop_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "platform/runtime/current_dir.h"
#include "platform/runtime/native_path.h"
#include "platform/runtime/program_run.h"
#include "platform/runtime/text.h"

namespace rt {
namespace {

namespace result = desktop_result;

// The longest path the desk hands to the desktop, in characters.
constexpr std::size_t kMaxPath = 255;
// xdg-mime answers from files on disk; a desktop that takes longer is broken.
constexpr std::chrono::seconds kQueryTimeout{10};

std::string folder_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// What the file system says about the path, as a result number; 0 when the file
// is there and readable.
int check_file(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    switch (errno) {
      case EACCES:
        return result::kAccessDenied;
      case ENOENT: {
        struct stat folder {};
        const std::string parent = folder_of(path);
        if (::stat(parent.c_str(), &folder) != 0) {
          return errno == EACCES ? result::kAccessDenied : result::kPathNotFound;
        }
        return S_ISDIR(folder.st_mode) ? result::kFileNotFound : result::kPathNotFound;
      }
      case ENOTDIR:
      case ELOOP:
      case ENAMETOOLONG:
        return result::kPathNotFound;
      default:
        return result::kFileNotFound;
    }
  }
  // Opening is the only honest test of reading: permissions, ACLs and mounts
  // all take part. O_NONBLOCK keeps a named pipe from hanging here.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return errno == EACCES || errno == EPERM ? result::kAccessDenied : result::kFileNotFound;
  }
  ::close(fd);
  return 0;
}

std::string first_line(const std::string& text) {
  const auto end = text.find_first_of("\r\n");
  std::string line = end == std::string::npos ? text : text.substr(0, end);
  // "text/plain; charset=us-ascii" names the type before the ";".
  const auto semicolon = line.find(';');
  if (semicolon != std::string::npos) {
    line.erase(semicolon);
  }
  const auto last = line.find_last_not_of(" \t");
  return last == std::string::npos ? std::string{} : line.substr(0, last + 1);
}

// The desktop file of the program associated with the path's type; empty when none.
std::string associated_program(const std::string& path) {
  const auto xdg_mime = find_program("xdg-mime");
  if (!xdg_mime) {
    return {};
  }
  const auto type = run_capturing(*xdg_mime, {"query", "filetype", path}, kQueryTimeout);
  if (!type || type->exit_status != 0 || first_line(type->out).empty()) {
    return {};
  }
  const auto program =
      run_capturing(*xdg_mime, {"query", "default", first_line(type->out)}, kQueryTimeout);
  if (!program || program->exit_status != 0) {
    return {};
  }
  return first_line(program->out);
}

int start_failure(int err) {
  switch (err) {
    case ENOMEM:
    case EAGAIN:
      return result::kNotEnoughMemory;
    case ENOEXEC:
      return result::kInvalidProgram;
    default:
      return result::kNoAssociation;
  }
}

}  // namespace

int desktop_open(std::string_view document) {
  std::string path = native_path(cut(clip(document), kMaxPath));
  if (path.empty()) {
    return result::kFileNotFound;
  }
  // Absolute, so the opener never takes the path for an option or a URL.
  if (path.front() != '/') {
    const std::string here = current_directory();
    if (here.empty()) {
      return result::kPathNotFound;
    }
    path = here + "/" + path;
  }
  if (const int failure = check_file(path); failure != 0) {
    return failure;
  }
  if (associated_program(path).empty()) {
    return result::kNoAssociation;
  }
  const auto xdg_open = find_program("xdg-open");
  if (!xdg_open) {
    return result::kNoAssociation;
  }
  if (const int err = start_detached(*xdg_open, {path}); err != 0) {
    return start_failure(err);
  }
  return result::kOpened;
}

}  // namespace rt
