/*
 * Loads the module's shared library, copies its export table into a vector and answers later
 * lookups from that copy by kind and name. Open hands out an object only once the table's version
 * and the INIT and KILL entries have been checked, which lets Init and Kill use the result of find
 * without a test. The entries hold raw function pointers into the library, so a procedure taken
 * from here must not run after the object is destroyed.
 */
#include "suite/host/module_library.h"

#include "platform/runtime/text.h"

namespace host {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return rt::upper(rt::clip(a)) == rt::upper(rt::clip(b));
}

}  // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::filesystem::path& file,
                                                   std::string& error) {
  // The constructor is private, so std::make_unique cannot reach it. An early return below
  // destroys this object while unload_ is still null, so a refused module never runs its unloading
  // step.
  std::unique_ptr<ModuleLibrary> module{new ModuleLibrary};
  module->library_ = SharedLibrary::Open(file.string(), error);
  if (!module->library_) {
    return nullptr;
  }
  auto table_of = reinterpret_cast<zorva_export_table_function>(
      module->library_->Find(ZORVA_EXPORT_TABLE_SYMBOL));
  if (table_of == nullptr) {
    error = file.string() + " no tiene la tabla de exportaciones del módulo";
    return nullptr;
  }
  const zorva_export_table* table = table_of();
  if (table == nullptr || table->version != ZORVA_EXPORT_TABLE_VERSION) {
    error = file.string() + " tiene una tabla de exportaciones de otra versión";
    return nullptr;
  }
  for (int i = 0; i < table->count; ++i) {
    const zorva_export& entry = table->entries[i];
    module->exports_.push_back({entry.name, entry.kind, entry.function});
  }
  if (module->find("ZORVA:INIT", ZORVA_EXPORT_INIT) == nullptr ||
      module->find("ZORVA:KILL", ZORVA_EXPORT_KILL) == nullptr) {
    error = file.string() + " no exporta ZORVA:INIT y ZORVA:KILL";
    return nullptr;
  }
  // Runs only after the checks above, so no loading step is run for a library that is then
  // refused.
  for (const Export& e : module->exports_) {
    if (e.kind == ZORVA_EXPORT_LOAD) {
      e.function();
    } else if (e.kind == ZORVA_EXPORT_UNLOAD) {
      module->unload_ = e.function;
    }
  }
  return module;
}

ModuleLibrary::~ModuleLibrary() {
  // Members are destroyed after this body, so library_ is still open while the unloading step
  // runs.
  if (unload_ != nullptr) {
    unload_();
  }
}

const ModuleLibrary::Export* ModuleLibrary::find(std::string_view name, int kind) const {
  for (const Export& e : exports_) {
    if (e.kind == kind && SameName(e.name, name)) {
      return &e;
    }
  }
  return nullptr;
}

std::vector<std::string> ModuleLibrary::procedure_names() const {
  std::vector<std::string> names;
  for (const Export& e : exports_) {
    if (e.kind == ZORVA_EXPORT_PROCEDURE) {
      names.push_back(e.name);
    }
  }
  return names;
}

std::vector<std::string> ModuleLibrary::menu_names() const {
  std::vector<std::string> names;
  for (const std::string& name : procedure_names()) {
    const std::string upper = rt::upper(name);
    // "ZORVA:BRWRSO" gives "BRWRSO". Without a colon, npos + 1 wraps to 0 and the whole name is
    // tested.
    const std::string_view own = std::string_view{upper}.substr(upper.find(':') + 1);
    if (own == "TREEAPP" || own.starts_with("BRW") || own.starts_with("SLC") ||
        own.starts_with("WIN")) {
      names.push_back(name);
    }
  }
  return names;
}

rt::Procedure ModuleLibrary::procedure(std::string_view name) const {
  const Export* e = find(name, ZORVA_EXPORT_PROCEDURE);
  if (e == nullptr) {
    return {};
  }
  return e->function;
}

rt::Procedure ModuleLibrary::procedure_at(std::string_view name, long number) const {
  const Export* e = find(name, ZORVA_EXPORT_PROCEDURE_AT);
  if (e == nullptr) {
    return {};
  }
  auto at = reinterpret_cast<zorva_procedure_at>(e->function);
  // Pointer and number are captured by value, so the procedure can run on another thread after
  // this call returns.
  return [at, number] { at(number); };
}

std::optional<std::string> ModuleLibrary::variable(std::string_view name) const {
  const Export* e = find(name, ZORVA_EXPORT_VARIABLE);
  if (e == nullptr) {
    return std::nullopt;
  }
  auto read = reinterpret_cast<zorva_read_function>(e->function);
  // The first call passes no buffer and gives the length; the second fills the string. The size
  // passed is one more, for the terminator: a length of 5 passes 6.
  std::string value(read(nullptr, 0), '\0');
  read(value.data(), value.size() + 1);
  return value;
}

std::vector<std::string> ModuleLibrary::variable_names() const {
  std::vector<std::string> names;
  for (const Export& e : exports_) {
    if (e.kind == ZORVA_EXPORT_VARIABLE) {
      names.push_back(e.name);
    }
  }
  return names;
}

void ModuleLibrary::Init(appkit::ErrorClass* errors, appkit::INIClass* settings) const {
  auto init =
      reinterpret_cast<zorva_init_function>(find("ZORVA:INIT", ZORVA_EXPORT_INIT)->function);
  init(errors, settings);
}

void ModuleLibrary::Kill() const {
  find("ZORVA:KILL", ZORVA_EXPORT_KILL)->function();
}

}  // namespace host
