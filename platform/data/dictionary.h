#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/table.h"

namespace data {

// What happens to a child's rows when its parent row is deleted or its key changes.
enum class Rule {
  kNone,      // nothing: the child rows stay as they are
  kRestrict,  // refused while child rows exist
  kCascade,   // the child rows are deleted, or take the parent's new key
  kClear,     // the child's linking fields become zero or blank
};

struct Relation {
  std::string parent;  // table prefix, "RSO"
  std::string child;   // "RSOS"
  // (child field label, parent field label), e.g. {"RSOS:CODACCIDENTE", "RSO:CODACCIDENTE"}.
  std::vector<std::pair<std::string, std::string>> links;
  Rule on_delete = Rule::kRestrict;
  Rule on_update = Rule::kCascade;
};

struct FieldRef {
  const Table* table;
  std::size_t field;
};

// Every table, key and relation of one database, and the schema version the
// program expects. Built once, then only read (from any thread).
class Dictionary {
 public:
  explicit Dictionary(int version) : version_(version) {}
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;

  int version() const { return version_; }

  // Null, with `error` set, when the TableDefinition is refused (see Table::make) or its
  // prefix or table name is taken. The table stays at this address.
  const Table* add(TableDefinition definition, std::string& error);
  // False, with `error` set, when a table or a field of a link is unknown.
  bool add(Relation relation, std::string& error);

  const std::deque<Table>& tables() const { return tables_; }
  const std::vector<Relation>& relations() const { return relations_; }

  // By prefix, case-insensitive.
  const Table* find_table(std::string_view prefix) const;
  // "RSO:CODACCIDENTE" -> the RSO table and the field.
  std::optional<FieldRef> find_field(std::string_view label) const;
  // Relations whose parent is `prefix`.
  std::vector<const Relation*> children_of(std::string_view prefix) const;

 private:
  int version_;
  std::deque<Table> tables_;
  std::vector<Relation> relations_;
};

}  // namespace data
