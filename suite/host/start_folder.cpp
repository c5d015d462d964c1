/*
 * Turns relative paths into absolute, normalised ones using the current folder, so both functions
 * must be called before the host changes folder.
 */
#include "suite/host/start_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/sql/connection.h"

namespace host {

std::string FromStartFolder(const std::string& path) {
  if (path.empty()) {
    return path;
  }
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // From /home/ana, "datos/../soporte.db" becomes "/home/ana/soporte.db"; on an error the path
  // comes back unchanged.
  return ec ? path : absolute.lexically_normal().string();
}

std::string DatabaseFromStartFolder(const std::string& target) {
  if (sqldb::engine_of(target) != sqldb::Engine::kSqlite || target.starts_with(':') ||
      target.starts_with("file:")) {
    return target;
  }
  return FromStartFolder(target);
}

}  // namespace host
