/*
 * Reads and changes the process's working folder through getcwd and chdir.
 */
#include "platform/runtime/current_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/runtime/native_path.h"

namespace rt {

std::string current_directory() {
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the buffer is too small, so it doubles from 256 to 512 and on; another error
    // gives an empty result.
    if (errno != ERANGE) {
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool set_current_directory(std::string_view path, std::string* error) {
  const std::string native = native_path(path);
  if (native.empty() || ::chdir(native.c_str()) != 0) {
    // chdir is not called for an empty path, so errno would be stale and ENOENT is reported.
    if (error != nullptr) {
      *error = "No se puede usar la carpeta \"" + std::string(path) +
               "\": " + std::strerror(native.empty() ? ENOENT : errno);
    }
    return false;
  }
  return true;
}

}  // namespace rt
