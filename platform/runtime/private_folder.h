#pragma once

#include <filesystem>
#include <string>

namespace rt {

// Creates `folder` and whatever folders above it are missing, each readable,
// writable and searchable by its owner only, whatever the umask; folders that
// exist are left as they are. False, with `error` set, when one cannot be made.
bool create_private_folders(const std::filesystem::path& folder, std::string* error = nullptr);

}  // namespace rt
