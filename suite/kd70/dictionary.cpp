#include "suite/kd70/dictionary.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "suite/kd70/table_definitions.h"

namespace kd70 {
namespace {

// The descriptions are the program's own; one the dictionary refuses is a
// fault of this build, so it stops at once and says which.
void Refused(const std::string& what, const std::string& error) {
  std::fprintf(stderr, "kd70: dictionary refused %s: %s\n", what.c_str(), error.c_str());
  std::abort();
}

std::unique_ptr<data::Dictionary> Build() {
  auto dictionary = std::make_unique<data::Dictionary>(kSchemaVersion);
  std::string error;
  // The tables the desk's lists show are announced (change_notice.h): every
  // open list refills when another window or program writes them.
  using Group = std::vector<data::TableDefinition> (*)();
  const std::pair<Group, bool> groups[] = {{definitions::SupportTables, true},
                                           {definitions::PartyTables, true},
                                           {definitions::CatalogTables, true},
                                           {definitions::SecurityTables, false},
                                           {definitions::SettingTables, false}};
  for (auto [group, announced] : groups) {
    for (data::TableDefinition& definition : group()) {
      definition.announced = announced;
      std::string prefix = definition.prefix;
      if (dictionary->add(std::move(definition), error) == nullptr) {
        Refused("table " + prefix, error);
      }
    }
  }
  for (data::Relation& relation : definitions::Relations()) {
    std::string what = "relation " + relation.parent + "->" + relation.child;
    if (!dictionary->add(std::move(relation), error)) {
      Refused(what, error);
    }
  }
  return dictionary;
}

}  // namespace

const data::Dictionary& Dictionary() {
  static const std::unique_ptr<data::Dictionary> dictionary = Build();
  return *dictionary;
}

}  // namespace kd70
