#pragma once

#include <memory>
#include <string>

namespace host {

// A shared library opened at run time. The platform's loader sits behind these
// three functions so that another system needs only their other half.
class SharedLibrary {
 public:
  // Nothing, with `error` set, when the file cannot be loaded.
  static std::unique_ptr<SharedLibrary> Open(const std::string& path, std::string& error);
  ~SharedLibrary();  // closes it
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The address of an exported symbol; null when the library has none.
  void* Find(const char* symbol) const;

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace host
