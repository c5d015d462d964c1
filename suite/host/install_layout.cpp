/*
 * Locates the module and the data folder by joining build-time relative paths to the program's
 * folder; lexically_normal tidies the result without consulting the disk.
 */
#include "suite/host/install_layout.h"

#include <cstdlib>

#include "platform/runtime/program_folder.h"

namespace host {

std::filesystem::path DefaultModuleFile() {
  // An empty ZORVA_MODULE counts as unset.
  if (const char* named = std::getenv("ZORVA_MODULE"); named != nullptr && *named != '\0') {
    return named;
  }
  return (rt::program_folder() / ZORVA_MODULE_FROM_PROGRAM).lexically_normal();
}

std::filesystem::path DataFolder() {
  return (rt::program_folder() / ZORVA_DATA_FROM_PROGRAM).lexically_normal();
}

}  // namespace host
