/*
 * Reads the kernel's link to the running executable and drops the file name from its target.
 */
#include "platform/runtime/program_folder.h"

#include <system_error>

namespace rt {

std::filesystem::path program_folder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : program.parent_path();
}

}  // namespace rt
