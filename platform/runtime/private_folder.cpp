/*
 * Walks up from the wanted folder to the nearest one that exists, then creates the missing ones
 * from the top down.
 */
#include "platform/runtime/private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace rt {

bool create_private_folders(const std::filesystem::path& folder, std::string* error) {
  constexpr mode_t kOwnerOnly = 0700;
  std::vector<std::filesystem::path> missing;
  std::error_code ec;
  for (std::filesystem::path at = folder; !at.empty() && !std::filesystem::exists(at, ec);
       at = at.parent_path()) {
    missing.push_back(at);
    // The root is its own parent; without this test the walk would not end there.
    if (at == at.parent_path()) {
      break;
    }
  }
  // For /a/b/c with only /a present, `missing` holds /a/b/c and /a/b, so /a/b is made first.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), kOwnerOnly) == 0) {
      // mkdir's mode passes through the umask; the folder must not depend on it.
      ::chmod(it->c_str(), kOwnerOnly);
    } else if (errno != EEXIST) {
      if (error != nullptr) {
        *error = "No se puede crear la carpeta \"" + it->string() + "\": " + std::strerror(errno);
      }
      return false;
    }
  }
  return true;
}

}  // namespace rt
