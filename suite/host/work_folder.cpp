/*
 * Derives the host's working folder from the default database path and prepares it: the folder
 * first, then the missing templates, then the change of directory.
 */
#include "suite/host/work_folder.h"

#include <system_error>

#include "platform/runtime/current_dir.h"
#include "suite/kd70/database_setting.h"

namespace host {

std::filesystem::path WorkFolder() {
  // With HOME=/home/u and no XDG_DATA_HOME this gives /home/u/.local/share/zorva; a database named
  // by ZORVA_DB does not move it.
  return std::filesystem::path{kd70::DefaultDatabaseFile()}.parent_path();
}

bool EnterWorkFolder(const std::filesystem::path& folder, const std::filesystem::path& data,
                     std::string& error) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    error = "no se pudo crear la carpeta " + folder.string() + ": " + failure.message();
    return false;
  }
  const std::filesystem::path templates = data / "templates";
  if (std::error_code ignored; std::filesystem::is_directory(templates, ignored)) {
    const std::filesystem::path documents = folder / "DOCTOS";
    std::filesystem::create_directories(documents, ignored);
    for (const auto& entry : std::filesystem::directory_iterator{templates, ignored}) {
      if (entry.is_regular_file(ignored)) {
        std::filesystem::copy_file(entry.path(), documents / entry.path().filename(),
                                   std::filesystem::copy_options::skip_existing, ignored);
      }
    }
  }
  // Comes last, so that a relative `data` is still resolved against the directory that was current
  // when the call began.
  return rt::set_current_directory(folder.string(), &error);
}

}  // namespace host
