/*
 * Registers tables and relations, refusing those that clash or refer to something unknown, and
 * looks them up by prefix or label. Tables must be added before the relations that name them.
 * Lookups scan in the order of adding and ignore case.
 */
#include "platform/data/dictionary.h"

#include <utility>

#include "platform/data/names.h"

namespace data {

const Table* Dictionary::add(TableDefinition definition, std::string& error) {
  auto table = Table::make(std::move(definition), error);
  if (!table) {
    return nullptr;
  }
  // Prefix and name are each compared with their own kind, and a clash with either refuses the
  // table before anything is stored.
  for (const auto& existing : tables_) {
    if (detail::iequal(existing.prefix(), table->prefix()) ||
        detail::iequal(existing.name(), table->name())) {
      error = "tabla repetida: " + table->prefix();
      return nullptr;
    }
  }
  // Appending to a deque leaves its existing elements in place, so Table pointers handed out
  // earlier stay valid.
  tables_.push_back(std::move(*table));
  return &tables_.back();
}

bool Dictionary::add(Relation relation, std::string& error) {
  const Table* parent = find_table(relation.parent);
  const Table* child = find_table(relation.child);
  if (!parent || !child) {
    error = "relación " + relation.parent + " - " + relation.child + ": tabla desconocida";
    return false;
  }
  if (relation.links.empty()) {
    error = "relación " + relation.parent + " - " + relation.child + ": sin campos";
    return false;
  }
  // Each link holds the child's label first and the parent's second; swapped labels would be
  // looked up in the wrong tables.
  for (const auto& [child_label, parent_label] : relation.links) {
    if (!child->find_field(child_label) || !parent->find_field(parent_label)) {
      error = "relación " + relation.parent + " - " + relation.child + ": campo desconocido " +
              child_label + " / " + parent_label;
      return false;
    }
  }
  relations_.push_back(std::move(relation));
  return true;
}

const Table* Dictionary::find_table(std::string_view prefix) const {
  for (const auto& table : tables_) {
    if (detail::iequal(table.prefix(), prefix)) {
      return &table;
    }
  }
  return nullptr;
}

std::optional<FieldRef> Dictionary::find_field(std::string_view label) const {
  const auto colon = label.find(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  // For "RSO:CODACCIDENTE" the colon is at 3, so "RSO" selects the table, which is then given the
  // whole label.
  const Table* table = find_table(label.substr(0, colon));
  if (!table) {
    return std::nullopt;
  }
  const auto field = table->find_field(label);
  if (!field) {
    return std::nullopt;
  }
  return FieldRef{table, *field};
}

// The pointers refer to elements of a vector, so adding another relation may invalidate them.
std::vector<const Relation*> Dictionary::children_of(std::string_view prefix) const {
  std::vector<const Relation*> out;
  for (const auto& relation : relations_) {
    if (detail::iequal(relation.parent, prefix)) {
      out.push_back(&relation);
    }
  }
  return out;
}

}  // namespace data
