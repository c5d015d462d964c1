#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/data/dictionary.h"

// The table descriptions of the suite, one function per group of tables; the
// dictionary gathers them.
namespace kd70::specs {

// A table named by its prefix, with its fields in record order and its keys,
// the first unique one identifying a row.
inline data::TableSpec TableOf(std::string prefix, std::vector<data::Field> fields,
                               std::vector<data::KeySpec> keys) {
  data::TableSpec spec;
  spec.name = prefix;
  spec.prefix = std::move(prefix);
  spec.fields = std::move(fields);
  spec.keys = std::move(keys);
  return spec;
}

std::vector<data::TableSpec> SupportTables();
std::vector<data::TableSpec> PartyTables();
std::vector<data::TableSpec> CatalogTables();
std::vector<data::TableSpec> SecurityTables();
std::vector<data::TableSpec> SettingTables();
std::vector<data::Relation> Relations();

}  // namespace kd70::specs
