#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/threads.h"
#include "suite/host/export_table.h"
#include "suite/host/shared_library.h"

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

namespace host {

// The support module, loaded from its shared library and reached only through
// its export table. Opening it runs the module's loading step; destroying it
// runs the unloading step and closes the library.
class ModuleLibrary {
 public:
  struct Export {
    std::string name;  // exact spelling, for example "ZORVA:TREEAPP"
    int kind = 0;      // a zorva_export_kind
    zorva_export_function function = nullptr;
  };

  // Nothing, with `error` set, when the library cannot be loaded or its table
  // is missing, of another version, or lacks ZORVA:INIT or ZORVA:KILL.
  static std::unique_ptr<ModuleLibrary> Open(const std::filesystem::path& file, std::string& error);
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  const std::vector<Export>& exports() const { return exports_; }
  // The names of the window procedures, in the table's order.
  std::vector<std::string> procedure_names() const;
  // Those a user opens by themselves: the tree, browses, lookups and other
  // windows (kinds Brw, Slc, Win, as the suite names them). Update forms and
  // procedures such as the assignment e-mail work on what their caller left
  // in the record buffers, so only other windows call them.
  std::vector<std::string> menu_names() const;
  // The window procedure exported under `name` (compared ignoring case); an
  // empty procedure when there is none.
  rt::Procedure procedure(std::string_view name) const;
  // The window procedure exported under `name` to open at one record, bound
  // to record `number`; an empty procedure when there is none.
  rt::Procedure procedure_at(std::string_view name, long number) const;

  // The module-wide variable of that name (compared ignoring case) as text, as
  // the module holds it now; nothing when the module exports no such variable.
  std::optional<std::string> variable(std::string_view name) const;
  // The names of the module-wide variables it exports.
  std::vector<std::string> variable_names() const;

  void Init(appkit::ErrorClass* errors, appkit::INIClass* settings) const;
  void Kill() const;

 private:
  ModuleLibrary() = default;
  const Export* find(std::string_view name, int kind) const;

  std::unique_ptr<SharedLibrary> library_;
  std::vector<Export> exports_;
  zorva_export_function unload_ = nullptr;
};

}  // namespace host
