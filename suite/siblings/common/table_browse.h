#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/appkit/table_browse.h"
#include "platform/data/relation_manager.h"

namespace siblings {

class ModuleLife;

// A browse's caption and its columns, each a field's label with its header
// (which also names the field in the update form and in the orders). The
// caption, without a " - " suffix, names its help page too: "Tipos de
// Soporte" shows tipos_de_soporte.html.
appkit::TableBrowseOptions Listing(
    std::string_view caption,
    std::initializer_list<std::pair<std::string_view, std::string_view>> columns);

// Runs the browse of the relation manager's table as a window procedure on
// this thread, named `procedure` to the module's error handler. Opened with
// GlobalRequest 4 it offers "Seleccionar": the chosen row stays in the
// table's record buffer and the response is 1; closing answers 2. A browse
// that registers rows titles its form "Actualización de" and its caption
// unless it names the form itself. Returns the response, which it also
// leaves in GlobalResponse.
int RunTableBrowse(const ModuleLife& module, std::string_view procedure,
                   data::RelationManager& relation, appkit::TableBrowseOptions browse);

}  // namespace siblings
