#include "suite/siblings/common/table_browse.h"

#include <algorithm>
#include <string>

#include "platform/appkit/error_class.h"
#include "suite/siblings/common/global_requests.h"
#include "suite/siblings/common/module_life.h"

namespace siblings {
namespace {

constexpr std::size_t kCodeCharacters = 12;

// "~Tipos_de_Soporte" for "Tipos de Soporte": the caption names the page,
// without what follows a " - " (the use of a window with two).
std::string HelpId(std::string_view caption) {
  std::string id = "~" + std::string(caption.substr(0, caption.find(" - ")));
  std::replace(id.begin(), id.end(), ' ', '_');
  return id;
}

}  // namespace

appkit::TableBrowseOptions Listing(
    std::string_view caption,
    std::initializer_list<std::pair<std::string_view, std::string_view>> columns) {
  appkit::TableBrowseOptions browse;
  browse.caption = caption;
  browse.help_id = HelpId(caption);
  for (const auto& [label, header] : columns) {
    browse.columns.emplace_back(label);
    browse.titles.Set(label, header);
    // The suite's codes ("PRO:IDTERCERO", "TSP:COD_SOPORTE") are short words
    // kept in wide fields; their columns leave the room to names and mails.
    const std::string_view name = label.substr(label.find(':') + 1);
    if (name.starts_with("ID") || name.starts_with("COD")) {
      browse.characters.emplace_back(label, kCodeCharacters);
    }
  }
  return browse;
}

int RunTableBrowse(const ModuleLife& module, std::string_view procedure,
                   data::RelationManager& relation, appkit::TableBrowseOptions browse) {
  if (browse.updates == appkit::TableUpdates::kRecordForm && browse.form.caption.empty()) {
    browse.form.caption = "Actualización de " + browse.caption;
  }
  appkit::ErrorClass& errors = module.Errors();
  errors.SetProcedureName(std::string(procedure));
  int response = 0;
  {
    appkit::TableBrowse window(relation.file(), std::move(browse), GlobalRequests());
    window.SetErrors(&errors);
    window.SetRelation(&relation);
    response = window.Execute();
  }
  errors.SetProcedureName();
  return response;
}

}  // namespace siblings
