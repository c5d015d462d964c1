#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/file_manager.h"
#include "platform/data/relation_manager.h"

namespace siblings {

class ModuleLife;

// A column of the list: a field of the browsed table or of a joined one, or
// a value computed for each row from the buffers as the row fill leaves them.
struct BrowseColumn {
  std::string label;                     // "EMP:IDEMPLEADO"; for a computed value, its own name
  std::string header;                    // "Código"
  int width = 60;                        // dialog units
  std::string picture;                   // "@d06"; empty: the value as text
  std::function<std::string()> compute;  // set only for a computed value
};

// A table read beside each row, by its key, from the row's own fields, so a
// column can show a related name (a contact's client).
struct JoinedTable {
  data::FileManager* file = nullptr;
  std::string key;  // "PRO:PROLLAVE"
  // (joined table's field, browsed table's field) for each key component.
  std::vector<std::pair<std::string, std::string>> links;
};

// An order the user can choose; the locator follows its first field.
struct BrowseOrder {
  std::string name;    // "Por Código"
  std::string key;     // a key of the table, "EMP:EMPLLAVE"...
  std::string labels;  // ...or an order as labels, "RSO:COD_SOPORTE, RSO:ESTADO"
};

// An entry of the update form, bound to a field of the table's record.
struct FormField {
  std::string label;    // "TSP:COD_SOPORTE"
  std::string prompt;   // "Código:"
  std::string picture;  // "@s12"
  bool required = false;
};

enum class BrowseKind {
  kLookup,    // lists and lets a caller choose (request 4)
  kRegister,  // also inserts, changes and deletes through the update form
};

enum class StartRow {
  kFirst,     // the first row of the order
  kAtBuffer,  // the first row at or after the key the caller left in the buffer
};

// Everything one procedure's browse differs in; RunTableBrowse does the rest.
struct TableBrowse {
  std::string procedure;  // "PEX:SlcEMP", named to the error handler
  std::string caption;
  data::FileManager* file = nullptr;
  data::RelationManager* relation = nullptr;  // deletes and key changes follow its rules
  std::vector<BrowseOrder> orders;            // the first is in force at opening
  std::vector<BrowseColumn> columns;
  std::vector<JoinedTable> joins;
  BrowseKind kind = BrowseKind::kLookup;
  StartRow start = StartRow::kFirst;
  std::string form_caption;
  std::vector<FormField> form;
  int width = 320;   // dialog units
  int height = 200;  // dialog units
};

inline BrowseColumn Column(std::string label, std::string header, int width,
                           std::string picture = {}) {
  return BrowseColumn{std::move(label), std::move(header), width, std::move(picture), {}};
}
inline BrowseColumn Computed(std::string name, std::string header, int width,
                             std::function<std::string()> compute) {
  return BrowseColumn{std::move(name), std::move(header), width, {}, std::move(compute)};
}
inline FormField Entry(std::string label, std::string prompt, std::string picture,
                       bool required = false) {
  return FormField{std::move(label), std::move(prompt), std::move(picture), required};
}
inline BrowseOrder KeyOrder(std::string name, std::string key) {
  return BrowseOrder{std::move(name), std::move(key), {}};
}
inline BrowseOrder LabelOrder(std::string name, std::string labels) {
  return BrowseOrder{std::move(name), {}, std::move(labels)};
}

// Runs the browse as a window procedure on this thread, reporting through
// the module's error handler. Opened with GlobalRequest 4 it offers
// "Seleccionar": the chosen row stays in the table's record buffer and the
// response is 1; closing answers 2. Returns the response, which it also
// leaves in GlobalResponse.
int RunTableBrowse(const TableBrowse& browse, const ModuleLife& module);

}  // namespace siblings
