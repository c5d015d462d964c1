#include "platform/data/relation_manager.h"

#include <unordered_map>
#include <utility>

#include "platform/data/sql_values.h"

namespace data {

namespace {

int& open_count(const RelationManager* manager) {
  thread_local std::unordered_map<const RelationManager*, int> counts;
  return counts[manager];
}

struct Link {
  const Field* child;
  const Field* parent;
};

std::vector<Link> links_of(const Dictionary& dictionary, const Relation& relation) {
  const Table* parent = dictionary.find_table(relation.parent);
  const Table* child = dictionary.find_table(relation.child);
  std::vector<Link> links;
  for (const auto& [child_label, parent_label] : relation.links) {
    links.push_back({&child->fields()[*child->find_field(child_label)],
                     &parent->fields()[*parent->find_field(parent_label)]});
  }
  return links;
}

// The zero, blank or missing value a cleared link field takes.
Value cleared(const Field& field) {
  switch (field.type()) {
    case FieldType::kText:
      return std::string{};
    case FieldType::kDate:
    case FieldType::kDateTime:
      return std::monostate{};
    default:
      return int64_t{0};
  }
}

// Applies the delete rules below one parent row, whose link values are read
// through `parent_value`. Works inside the caller's transaction.
class Cascade {
 public:
  Cascade(const Dictionary& dictionary, sqldb::Connection& connection, FileError& error)
      : dictionary_(dictionary), connection_(connection), error_(error) {}

  // False with `error_` set when a rule refuses or the database fails.
  bool remove_children(const Table& parent, const std::vector<Value>& parent_row) {
    for (const Relation* relation : dictionary_.children_of(parent.prefix())) {
      const Table& child = *dictionary_.find_table(relation->child);
      const auto links = links_of(dictionary_, *relation);
      std::vector<Value> values;
      std::string where;
      for (const auto& link : links) {
        const Value value =
            parent_row[static_cast<std::size_t>(link.parent - parent.fields().data())];
        where += (where.empty() ? " WHERE " : " AND ") + link.child->column();
        if (is_null(value)) {
          where += " IS NULL";
        } else {
          where += " = ?";
          values.push_back(value);
        }
      }
      switch (relation->on_delete) {
        case Rule::kNone:
          break;
        case Rule::kRestrict: {
          bool any = false;
          if (!query(child, "SELECT 1 FROM " + child.name() + where + " LIMIT 1", values,
                     [&](const sqldb::Statement&) { any = true; })) {
            return false;
          }
          if (any) {
            error_ = detail::file_error(parent, ErrorCode::kRestricted);
            error_.message += ": " + child.name();
            return false;
          }
          break;
        }
        case Rule::kCascade: {
          // Grandchildren first, row by row, when the child has relations of its own.
          if (!dictionary_.children_of(child.prefix()).empty()) {
            std::vector<std::vector<Value>> rows;
            const std::string sql =
                "SELECT " + detail::column_list(child, {}) + " FROM " + child.name() + where;
            if (!query(child, sql, values, [&](const sqldb::Statement& s) {
                  rows.push_back(detail::read_row(s, child));
                })) {
              return false;
            }
            for (const auto& row : rows) {
              if (!remove_children(child, row)) {
                return false;
              }
            }
          }
          if (!query(child, "DELETE FROM " + child.name() + where, values, {})) {
            return false;
          }
          break;
        }
        case Rule::kClear: {
          std::string set;
          std::vector<Value> all;
          for (const auto& link : links) {
            set += (set.empty() ? " SET " : ", ") + link.child->column() + " = ?";
            all.push_back(cleared(*link.child));
          }
          all.insert(all.end(), values.begin(), values.end());
          if (!query(child, "UPDATE " + child.name() + set + where, all, {})) {
            return false;
          }
          break;
        }
      }
    }
    return true;
  }

  bool query(const Table& table, const std::string& sql, const std::vector<Value>& values,
             const std::function<void(const sqldb::Statement&)>& row) {
    return detail::run(connection_, table, sql, values, error_, row);
  }

 private:
  const Dictionary& dictionary_;
  sqldb::Connection& connection_;
  FileError& error_;
};

}  // namespace

RelationManager::RelationManager(FileManager& file, const Dictionary& dictionary,
                                 std::vector<FileManager*> related)
    : file_(file), dictionary_(dictionary), related_(std::move(related)) {}

Level RelationManager::Open() {
  const Level level = file_.Open();
  if (level != Level::kBenign) {
    return level;
  }
  for (FileManager* related : related_) {
    related->Open();
  }
  ++open_count(this);
  return Level::kBenign;
}

Level RelationManager::Close() {
  int& count = open_count(this);
  if (count == 0) {
    return Level::kBenign;
  }
  --count;
  for (FileManager* related : related_) {
    related->Close();
  }
  return file_.Close();
}

bool RelationManager::IsOpen() const {
  return open_count(this) > 0;
}

Level RelationManager::Delete() {
  clear_last_error();
  detail::forget_lookups();
  const Table& table = file_.table();
  FileError error;
  sqldb::Connection* connection = detail::connection_for(table, error);
  if (!connection) {
    return file_.Report(std::move(error), Level::kFatal);
  }
  sqldb::Transaction tx(*connection, sqldb::TxMode::kWrite);
  if (!tx.ok()) {
    return file_.Report(detail::file_error(table, connection->last_error(), "BEGIN"),
                        Level::kFatal);
  }
  Cascade cascade(dictionary_, *connection, error);
  if (!cascade.remove_children(table, detail::values_of(table, file_.buffer()))) {
    return file_.Report(std::move(error), Level::kFatal);
  }
  const Level level = file_.Delete();
  if (level != Level::kBenign) {
    return level;
  }
  if (!tx.commit()) {
    return file_.Report(detail::file_error(table, connection->last_error(), "COMMIT"),
                        Level::kFatal);
  }
  return Level::kBenign;
}

Level RelationManager::Update() {
  clear_last_error();
  detail::forget_lookups();
  const Table& table = file_.table();
  FileError error;
  sqldb::Connection* connection = detail::connection_for(table, error);
  if (!connection) {
    return file_.Report(std::move(error), Level::kFatal);
  }
  sqldb::Transaction tx(*connection, sqldb::TxMode::kWrite);
  if (!tx.ok()) {
    return file_.Report(detail::file_error(table, connection->last_error(), "BEGIN"),
                        Level::kFatal);
  }
  // The row as stored, to see which linking values change.
  std::vector<Value> key = file_.Remembered().value_or(std::vector<Value>{});
  if (key.empty()) {
    for (const auto& part : table.primary().parts) {
      key.push_back(table.fields()[part.field].get(file_.buffer()));
    }
  }
  std::string where;
  std::vector<Value> key_values;
  for (std::size_t i = 0; i < table.primary().parts.size(); ++i) {
    where += (i ? " AND " : " WHERE ") + table.fields()[table.primary().parts[i].field].column();
    if (is_null(key[i])) {
      where += " IS NULL";
    } else {
      where += " = ?";
      key_values.push_back(key[i]);
    }
  }
  Cascade cascade(dictionary_, *connection, error);
  std::vector<Value> old_row;
  if (!cascade.query(
          table, "SELECT " + detail::column_list(table, {}) + " FROM " + table.name() + where,
          key_values, [&](const sqldb::Statement& s) { old_row = detail::read_row(s, table); })) {
    return file_.Report(std::move(error), Level::kFatal);
  }
  if (!old_row.empty()) {
    const auto new_row = detail::values_of(table, file_.buffer());
    for (const Relation* relation : dictionary_.children_of(table.prefix())) {
      const Table& child = *dictionary_.find_table(relation->child);
      const auto links = links_of(dictionary_, *relation);
      bool changed = false;
      std::string child_where;
      std::vector<Value> old_values;
      for (const auto& link : links) {
        const auto index = static_cast<std::size_t>(link.parent - table.fields().data());
        changed = changed || !(old_row[index] == new_row[index]);
        child_where += (child_where.empty() ? " WHERE " : " AND ") + link.child->column();
        if (is_null(old_row[index])) {
          child_where += " IS NULL";
        } else {
          child_where += " = ?";
          old_values.push_back(old_row[index]);
        }
      }
      if (!changed || relation->on_update == Rule::kNone) {
        continue;
      }
      if (relation->on_update == Rule::kRestrict) {
        bool any = false;
        if (!cascade.query(child, "SELECT 1 FROM " + child.name() + child_where + " LIMIT 1",
                           old_values, [&](const sqldb::Statement&) { any = true; })) {
          return file_.Report(std::move(error), Level::kFatal);
        }
        if (any) {
          FileError refused = detail::file_error(table, ErrorCode::kRestricted);
          refused.message += ": " + child.name();
          return file_.Report(std::move(refused), Level::kFatal);
        }
        continue;
      }
      std::string set;
      std::vector<Value> values;
      for (const auto& link : links) {
        set += (set.empty() ? " SET " : ", ") + link.child->column() + " = ?";
        const auto index = static_cast<std::size_t>(link.parent - table.fields().data());
        values.push_back(relation->on_update == Rule::kCascade ? new_row[index]
                                                               : cleared(*link.child));
      }
      values.insert(values.end(), old_values.begin(), old_values.end());
      if (!cascade.query(child, "UPDATE " + child.name() + set + child_where, values, {})) {
        return file_.Report(std::move(error), Level::kFatal);
      }
    }
  }
  const Level level = file_.Update();
  if (level != Level::kBenign) {
    return level;
  }
  if (!tx.commit()) {
    return file_.Report(detail::file_error(table, connection->last_error(), "COMMIT"),
                        Level::kFatal);
  }
  return Level::kBenign;
}

}  // namespace data
