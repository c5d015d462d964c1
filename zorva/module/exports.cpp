/*
 * Collects the library's exports into one table for the host. Each registration object hands its
 * entry to Add, which keeps a single shared list sorted and updates the table that points into it;
 * zorva_exports returns that table. Registrations have to be over before the host reads it,
 * because the lock is released when zorva_exports returns.
 */
#include "zorva/module/exports.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>
#include <vector>

namespace zorva {
namespace {

// The order the table lists its entries in: the lifecycle, then the
// procedures as the module documents them; any other name comes after these,
// alphabetically.
constexpr std::array<std::string_view, 11> kListedOrder = {
    "ZORVA:LOAD",        "ZORVA:UNLOAD",     "ZORVA:INIT",       "ZORVA:KILL",
    "ZORVA:TREEAPP",     "ZORVA:BRWRSO",     "ZORVA:FRMRSO",     "ZORVA:FRMRSOS",
    "ZORVA:ENVIAREMAIL", "ZORVA:BRWRSORPTA", "ZORVA:SLCRSORPTA",
};

// A listed name gives its index, such as 2 for ZORVA:INIT; an unlisted one gives 11, the array's
// size, and so sorts after the listed ones.
std::size_t Rank(std::string_view name) {
  const auto found = std::find(kListedOrder.begin(), kListedOrder.end(), name);
  return static_cast<std::size_t>(found - kListedOrder.begin());
}

struct Registry {
  std::mutex mutex;
  std::vector<zorva_export> entries;
  zorva_export_table table{ZORVA_EXPORT_TABLE_VERSION, 0, nullptr};
};

// Built on first use: registrations in other files may run before this
// file's own static objects.
Registry& registry() {
  static Registry instance;
  return instance;
}

void Add(zorva_export entry) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Name and kind together identify an entry: the same pair replaces the earlier one, while a name
  // may appear once under each kind.
  const auto same = std::find_if(r.entries.begin(), r.entries.end(), [&](const zorva_export& e) {
    return std::string_view(e.name) == entry.name && e.kind == entry.kind;
  });
  if (same != r.entries.end()) {
    *same = entry;
  } else {
    r.entries.push_back(entry);
  }
  std::sort(r.entries.begin(), r.entries.end(), [](const zorva_export& a, const zorva_export& b) {
    const std::size_t rank_a = Rank(a.name);
    const std::size_t rank_b = Rank(b.name);
    if (rank_a != rank_b) {
      return rank_a < rank_b;
    }
    if (std::string_view(a.name) != std::string_view(b.name)) {
      return std::string_view(a.name) < std::string_view(b.name);
    }
    return a.kind < b.kind;
  });
  // push_back may move the entries, so the pointer is taken anew after each change.
  r.table.count = static_cast<int>(r.entries.size());
  r.table.entries = r.entries.data();
}

}  // namespace

ExportRegistration::ExportRegistration(const char* name, void (*procedure)()) {
  Add(zorva_export{name, ZORVA_EXPORT_PROCEDURE, procedure});
}

ExportRegistration::ExportRegistration(const char* name, zorva_procedure_at procedure) {
  // The kind records the real signature: the pointer has to be cast back to zorva_procedure_at
  // before it is called.
  Add(zorva_export{name, ZORVA_EXPORT_PROCEDURE_AT,
                   reinterpret_cast<zorva_export_function>(procedure)});
}

ExportRegistration::ExportRegistration(const char* name, zorva_export_kind kind,
                                       zorva_export_function function) {
  Add(zorva_export{name, kind, function});
}

}  // namespace zorva

extern "C" const zorva_export_table* zorva_exports() {
  zorva::Registry& r = zorva::registry();
  std::lock_guard lock(r.mutex);
  return &r.table;
}
