/*
 * Turns a dictionary definition into a checked table and answers lookups on it by label, column or
 * key name. Table::make moves the definition's parts in, then resolves the labels of keys, counter
 * and announced fields to indexes into the field list, so the fields must be in place before any
 * label is looked up. A definition that breaks a rule stops at the first problem, with its text in
 * error and no table returned. The lookups scan in definition order, so the first match wins.
 */
#include "platform/data/table.h"

#include <utility>

#include "platform/data/names.h"

namespace data {

std::optional<Table> Table::make(TableDefinition definition, std::string& error) {
  Table table;
  table.prefix_ = std::move(definition.prefix);
  // An empty name falls back to the prefix, read from the table because the definition's own has
  // already been moved away.
  table.name_ = definition.name.empty() ? table.prefix_ : std::move(definition.name);
  table.fields_ = std::move(definition.fields);
  table.indexes_ = std::move(definition.indexes);
  table.implied_ = std::move(definition.implied);
  if (table.prefix_.empty() || table.fields_.empty()) {
    error = "tabla " + table.name_ + ": sin prefijo o sin campos";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < table.fields_.size(); ++i) {
    if (detail::iequal(table.fields_[i].column(), kRowVersionColumn)) {
      error = "tabla " + table.name_ + ": la columna " + std::string(kRowVersionColumn) +
              " es la versión de la fila";
      return std::nullopt;
    }
    // Looking back at earlier fields alone meets each pair once. Columns that differ just in case
    // count as repeated.
    for (std::size_t j = 0; j < i; ++j) {
      if (detail::iequal(table.fields_[i].column(), table.fields_[j].column())) {
        error = "tabla " + table.name_ + ": columna repetida " + table.fields_[i].column();
        return std::nullopt;
      }
    }
  }
  bool has_primary = false;
  for (auto& key_definition : definition.keys) {
    Key key{key_definition.name, {}, key_definition.unique};
    for (std::string_view component : key_definition.components) {
      const bool descending = component.starts_with('-');
      if (descending) {
        // The component is a view, so dropping the dash leaves the definition's text whole.
        component.remove_prefix(1);
      }
      const auto field = table.find_field(component);
      if (!field) {
        error = "llave " + key_definition.name + ": campo desconocido " + std::string(component);
        return std::nullopt;
      }
      key.parts.push_back({*field, descending});
    }
    if (key.parts.empty()) {
      error = "llave " + key_definition.name + ": sin componentes";
      return std::nullopt;
    }
    // The index is taken before the push, so it is the place this key is about to get: with keys
    // non-unique, unique, unique it becomes 1, and the third key leaves it alone.
    if (key.unique && !has_primary) {
      has_primary = true;
      table.primary_ = table.keys_.size();
    }
    table.keys_.push_back(std::move(key));
  }
  if (!has_primary) {
    error = "tabla " + table.name_ + ": necesita una llave única";
    return std::nullopt;
  }
  if (!definition.counter.empty()) {
    table.counter_ = table.find_field(definition.counter);
    // A byte field is refused as well: the type must be exactly kInteger.
    if (!table.counter_ || table.fields_[*table.counter_].type() != FieldType::kInteger) {
      error =
          "tabla " + table.name_ + ": el contador " + definition.counter + " no es un campo entero";
      return std::nullopt;
    }
  }
  table.announced_ = definition.announced;
  for (const std::string& label : definition.announced_fields) {
    const auto field = table.find_field(label);
    // A known label is still refused when the table itself is not announced.
    if (!field || !table.announced_) {
      error = "tabla " + table.name_ + ": no puede anunciar el campo " + label;
      return std::nullopt;
    }
    table.announced_fields_.push_back(*field);
  }
  return table;
}

std::string Table::counter_name() const {
  if (!counter_) {
    return {};
  }
  return detail::upper_ascii(name_ + "_" + fields_[*counter_].column());
}

std::optional<std::size_t> Table::find_field(std::string_view label) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].answers_to(label)) {
      return i;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> Table::find_column(std::string_view column) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (detail::iequal(fields_[i].column(), column)) {
      return i;
    }
  }
  return std::nullopt;
}

const Key* Table::find_key(std::string_view name) const {
  // Programs name keys as the dictionary writes them: that is tried first.
  for (const auto& key : keys_) {
    if (key.name == name) {
      return &key;
    }
  }
  // Reached when no name matched exactly, so of two keys differing only in case the exact spelling
  // wins.
  for (const auto& key : keys_) {
    if (detail::iequal(key.name, name)) {
      return &key;
    }
  }
  return nullptr;
}

void Table::clear(void* record) const {
  for (const auto& field : fields_) {
    field.clear(record);
  }
}

}  // namespace data
