#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/data/dictionary.h"

// The table descriptions of the suite, one function per group of tables; the
// dictionary gathers them.
namespace kd70::definitions {

// A table named by its prefix, with its fields in record order and its keys,
// the first unique one identifying a row.
inline data::TableDefinition TableOf(std::string prefix, std::vector<data::Field> fields,
                                     std::vector<data::KeyDefinition> keys) {
  data::TableDefinition definition;
  definition.name = prefix;
  definition.prefix = std::move(prefix);
  definition.fields = std::move(fields);
  definition.keys = std::move(keys);
  return definition;
}

std::vector<data::TableDefinition> SupportTables();
std::vector<data::TableDefinition> PartyTables();
std::vector<data::TableDefinition> CatalogTables();
std::vector<data::TableDefinition> SecurityTables();
std::vector<data::TableDefinition> SettingTables();
std::vector<data::Relation> Relations();

}  // namespace kd70::definitions
