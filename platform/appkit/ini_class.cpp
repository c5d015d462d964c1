/*
 * Guards a shared handle to one settings file, so that threads can read and write while another
 * calls Init or Kill. Each operation takes its own copy of the handle through file() and then
 * works without this class's lock. With no file open, reads return the fallback or an empty
 * result, and writes go through refuse.
 */
#include "platform/appkit/ini_class.h"

#include "platform/runtime/ini_file.h"

namespace appkit {
namespace {

// Returns false so that writers can pass its result straight on; the message is set only if the
// caller gave a place for it.
bool refuse(std::string* error) {
  if (error) {
    *error = "El archivo de configuración no está abierto";
  }
  return false;
}

}  // namespace

INIClass::INIClass() = default;
INIClass::~INIClass() = default;

void INIClass::Init(const std::filesystem::path& file) {
  // The error code keeps absolute() from reporting failure by exception; on failure the path is
  // used as given.
  std::error_code failed;
  std::filesystem::path absolute = std::filesystem::absolute(file, failed);
  // Built before locking, so the mutex is held only for the swap.
  auto opened = std::make_shared<rt::IniFile>(failed ? file : absolute);
  std::lock_guard lock(mutex_);
  file_ = std::move(opened);
}

void INIClass::Kill() {
  std::lock_guard lock(mutex_);
  file_.reset();
}

// The returned copy keeps the file object alive for a call under way, even if Kill drops the
// member meanwhile.
std::shared_ptr<rt::IniFile> INIClass::file() const {
  std::lock_guard lock(mutex_);
  return file_;
}

std::filesystem::path INIClass::FileName() const {
  const auto ini = file();
  return ini ? ini->path() : std::filesystem::path{};
}

std::string INIClass::Fetch(std::string_view section, std::string_view key,
                            std::string_view fallback) const {
  const auto ini = file();
  return ini ? ini->get(section, key, fallback) : std::string(fallback);
}

bool INIClass::HasKey(std::string_view section, std::string_view key) const {
  const auto ini = file();
  return ini && ini->has_key(section, key);
}

std::vector<std::string> INIClass::Sections() const {
  const auto ini = file();
  return ini ? ini->sections() : std::vector<std::string>{};
}

std::vector<std::string> INIClass::Keys(std::string_view section) const {
  const auto ini = file();
  return ini ? ini->keys(section) : std::vector<std::string>{};
}

bool INIClass::Update(std::string_view section, std::string_view key, std::string_view value,
                      std::string* error) {
  const auto ini = file();
  return ini ? ini->set(section, key, value, error) : refuse(error);
}

bool INIClass::DeleteKey(std::string_view section, std::string_view key, std::string* error) {
  const auto ini = file();
  return ini ? ini->remove_key(section, key, error) : refuse(error);
}

bool INIClass::DeleteSection(std::string_view section, std::string* error) {
  const auto ini = file();
  return ini ? ini->remove_section(section, error) : refuse(error);
}

}  // namespace appkit
