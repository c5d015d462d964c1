/*
 * Settles which folder the process works in and keeps earlier relative paths meaningful.
 * EnterDataFolder creates the folder and then changes to it. The two path functions resolve
 * against whatever folder is current when they are called, so they have to run before
 * EnterDataFolder; afterwards a relative path would be taken from the data folder instead.
 */
#include "suite/host/data_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/runtime/current_dir.h"
#include "platform/sql/connection.h"
#include "suite/kd70/database_setting.h"

namespace host {
namespace {

// The system's reason in Spanish, for the few a folder meets.
std::string Reason(const std::error_code& ec) {
  switch (static_cast<std::errc>(ec.value())) {
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
      return "permiso denegado";
    case std::errc::read_only_file_system:
      return "el sistema de archivos es de solo lectura";
    case std::errc::not_a_directory:
    case std::errc::file_exists:
      return "en su lugar hay un archivo";
    case std::errc::no_space_on_device:
      return "no queda espacio en el disco";
    default:
      return ec.message();
  }
}

}  // namespace

bool EnterDataFolder(std::string& error) {
  const std::filesystem::path folder = kd70::DataFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Creating a folder that already exists is no error, so what the path names is checked to be a
  // directory before it is entered.
  if (!ec && !std::filesystem::is_directory(folder, ec)) {
    ec = std::make_error_code(std::errc::not_a_directory);
  }
  if (ec) {
    error = "No se puede crear la carpeta de datos " + folder.string() + ": " + Reason(ec) + ".";
    return false;
  }
  if (!rt::set_current_directory(folder.string())) {
    error = "No se puede entrar en la carpeta de datos " + folder.string() + ": " +
            Reason(std::make_error_code(std::errc::permission_denied)) + ".";
    return false;
  }
  return true;
}

std::string FromStartFolder(const std::string& path) {
  if (path.empty()) {
    return path;
  }
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // If resolving fails, the path goes back as given. Otherwise the dots are folded by text alone,
  // without reading the disk: from /srv/app, "../db/x.sqlite" becomes "/srv/db/x.sqlite".
  return ec ? path : absolute.lexically_normal().string();
}

// A PostgreSQL connection string also passes through unchanged, since making it absolute would
// spoil it.
std::string DatabaseFromStartFolder(const std::string& target) {
  // SQLite's own names (":memory:", "file:" URIs) are no paths.
  if (sqldb::engine_of(target) != sqldb::Engine::kSqlite || target.starts_with(':') ||
      target.starts_with("file:")) {
    return target;
  }
  return FromStartFolder(target);
}

}  // namespace host
