#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class IniFile;
}

namespace appkit {

// A module's settings file: sections of keys, read and written at once and
// saved atomically by the runtime's INI storage. One object serves every
// thread. Before Init (and after Kill) reads give the fallback and writes fail.
class INIClass {
 public:
  INIClass();
  ~INIClass();

  // A relative name is taken from the current folder, as it is when Init runs.
  void Init(const std::filesystem::path& file);
  void Kill();
  std::filesystem::path FileName() const;

  std::string Fetch(std::string_view section, std::string_view key,
                    std::string_view fallback = {}) const;
  bool HasKey(std::string_view section, std::string_view key) const;
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  // False, with `error` set, when the value cannot be written or saved.
  bool Update(std::string_view section, std::string_view key, std::string_view value,
              std::string* error = nullptr);
  bool DeleteKey(std::string_view section, std::string_view key, std::string* error = nullptr);
  bool DeleteSection(std::string_view section, std::string* error = nullptr);

 private:
  std::shared_ptr<rt::IniFile> file() const;

  mutable std::mutex mutex_;
  std::shared_ptr<rt::IniFile> file_;
};

}  // namespace appkit
