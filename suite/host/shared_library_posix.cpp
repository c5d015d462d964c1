#include <dlfcn.h>

#include "suite/host/shared_library.h"

namespace host {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::string& path, std::string& error) {
  // RTLD_NOW: a missing symbol is told here, not when a menu first calls it.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : "no se pudo cargar " + path;
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary() {
  dlclose(handle_);
}

void* SharedLibrary::Find(const char* symbol) const {
  return dlsym(handle_, symbol);
}

}  // namespace host
