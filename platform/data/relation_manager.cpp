#include "platform/data/relation_manager.h"

#include <algorithm>
#include <functional>
#include <optional>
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

// The rows of a child that link to one parent row: " WHERE C1 = ? AND C2 IS
// NULL …" and the values of its marks.
struct ChildRows {
  std::string where;
  std::vector<Value> values;
};

ChildRows child_rows(const Table& parent, const std::vector<Link>& links,
                     const std::vector<Value>& parent_row) {
  ChildRows rows;
  for (const auto& link : links) {
    const Value& value = parent_row[static_cast<std::size_t>(link.parent - parent.fields().data())];
    rows.where += (rows.where.empty() ? " WHERE " : " AND ") + link.child->column();
    if (is_null(value)) {
      rows.where += " IS NULL";
    } else {
      rows.where += " = ?";
      rows.values.push_back(value);
    }
  }
  return rows;
}

// Applies the relations' rules below one parent row, inside the caller's
// transaction. Every step is false with `error_` set when a rule refuses or
// the database fails.
class Cascade {
 public:
  Cascade(const Dictionary& dictionary, sqldb::Connection& connection, FileError& error)
      : dictionary_(dictionary), connection_(connection), error_(error) {}

  // The delete rules for a parent row about to be deleted.
  bool remove_children(const Table& parent, const std::vector<Value>& parent_row) {
    for (const Relation* relation : dictionary_.children_of(parent.prefix())) {
      const Table& child = *dictionary_.find_table(relation->child);
      const auto links = links_of(dictionary_, *relation);
      const ChildRows rows = child_rows(parent, links, parent_row);
      switch (relation->on_delete) {
        case Rule::kNone:
          break;
        case Rule::kRestrict:
          if (!refuse_if_any(parent, child, rows)) {
            return false;
          }
          break;
        case Rule::kCascade: {
          // Grandchildren first, row by row, when the child has relations of its own.
          if (!dictionary_.children_of(child.prefix()).empty()) {
            std::vector<std::vector<Value>> found;
            const std::string sql =
                "SELECT " + detail::column_list(child, {}) + " FROM " + child.name() + rows.where;
            if (!query(child, sql, rows.values, [&](const sqldb::Statement& s) {
                  found.push_back(detail::read_row(s, child));
                })) {
              return false;
            }
            for (const auto& row : found) {
              if (!remove_children(child, row)) {
                return false;
              }
            }
          }
          if (!query(child, "DELETE FROM " + child.name() + rows.where, rows.values, {})) {
            return false;
          }
          break;
        }
        case Rule::kClear:
          if (!relink(child, links, rows, {})) {
            return false;
          }
          break;
      }
    }
    return true;
  }

  // The update rules for the parent row stored under `key`, about to take
  // the values of `new_row`: only relations whose linking values change.
  bool update_children(const Table& parent, const std::vector<Value>& key,
                       const std::vector<Value>& new_row) {
    std::string where;
    for (std::size_t i = 0; i < parent.primary().parts.size(); ++i) {
      where +=
          (i ? " AND " : " WHERE ") + parent.fields()[parent.primary().parts[i].field].column();
      where += is_null(key[i]) ? " IS NULL" : " = ?";
    }
    std::vector<Value> old_row;
    if (!query(parent,
               "SELECT " + detail::column_list(parent, {}) + " FROM " + parent.name() + where,
               detail::marked(key),
               [&](const sqldb::Statement& s) { old_row = detail::read_row(s, parent); })) {
      return false;
    }
    if (old_row.empty()) {
      return true;
    }
    for (const Relation* relation : dictionary_.children_of(parent.prefix())) {
      const auto links = links_of(dictionary_, *relation);
      const bool changed = std::any_of(links.begin(), links.end(), [&](const Link& link) {
        const auto index = static_cast<std::size_t>(link.parent - parent.fields().data());
        return !(old_row[index] == new_row[index]);
      });
      if (!changed || relation->on_update == Rule::kNone) {
        continue;
      }
      const Table& child = *dictionary_.find_table(relation->child);
      const ChildRows rows = child_rows(parent, links, old_row);
      if (relation->on_update == Rule::kRestrict) {
        if (!refuse_if_any(parent, child, rows)) {
          return false;
        }
        continue;
      }
      if (!relink(child, links, rows,
                  relation->on_update == Rule::kCascade
                      ? std::optional(parent_values(parent, links, new_row))
                      : std::nullopt)) {
        return false;
      }
    }
    return true;
  }

 private:
  bool query(const Table& table, const std::string& sql, const std::vector<Value>& values,
             const std::function<void(const sqldb::Statement&)>& row) {
    return detail::run(connection_, table, sql, values, error_, row);
  }

  // A restricting relation: refused when the parent row has child rows.
  bool refuse_if_any(const Table& parent, const Table& child, const ChildRows& rows) {
    bool any = false;
    if (!query(child, "SELECT 1 FROM " + child.name() + rows.where + " LIMIT 1", rows.values,
               [&](const sqldb::Statement&) { any = true; })) {
      return false;
    }
    if (any) {
      error_ = detail::file_error(parent, ErrorCode::kRestricted);
      error_.message += ": " + child.name();
    }
    return !any;
  }

  // The parent's linking values, in the order of the links.
  static std::vector<Value> parent_values(const Table& parent, const std::vector<Link>& links,
                                          const std::vector<Value>& row) {
    std::vector<Value> values;
    for (const auto& link : links) {
      values.push_back(row[static_cast<std::size_t>(link.parent - parent.fields().data())]);
    }
    return values;
  }

  // Sets the child rows' linking fields to `linked` (the parent's new values),
  // or clears them when there are none.
  bool relink(const Table& child, const std::vector<Link>& links, const ChildRows& rows,
              const std::optional<std::vector<Value>>& linked) {
    std::string set;
    std::vector<Value> values;
    for (std::size_t i = 0; i < links.size(); ++i) {
      set += (set.empty() ? " SET " : ", ") + links[i].child->column() + " = ?";
      values.push_back(linked ? (*linked)[i] : cleared(*links[i].child));
    }
    values.insert(values.end(), rows.values.begin(), rows.values.end());
    // The rows changed: a window holding one of them must read it again.
    const std::string version(kRowVersionColumn);
    set += ", " + version + " = " + version + " + 1";
    return query(child, "UPDATE " + child.name() + set + rows.where, values, {});
  }

  const Dictionary& dictionary_;
  sqldb::Connection& connection_;
  FileError& error_;
};

// Inside a caller's transaction a savepoint stands for a transaction of our
// own, so a refusal undoes what the rules did before it and nothing else.
constexpr const char* kSavepoint = "ZORVA_RELATION_RULES";

// Applies `rules`, then the file's own `write`, in one write transaction, or
// under a savepoint in the caller's. A failure is reported through the file's
// handler, and nothing of what was done before it stays.
Level in_write_transaction(FileManager& file, const Dictionary& dictionary,
                           const std::function<bool(Cascade&)>& rules,
                           const std::function<Level()>& write) {
  clear_last_error();
  detail::forget_lookups();
  const Table& table = file.table();
  FileError error;
  sqldb::Connection* connection = detail::connection_for(table, error);
  if (!connection) {
    return file.Report(std::move(error), Level::kFatal);
  }
  const bool joined = connection->in_transaction();
  sqldb::Transaction tx(*connection, sqldb::TxMode::kWrite);
  if (!tx.ok() || (joined && !connection->execute(std::string("SAVEPOINT ") + kSavepoint))) {
    return file.Report(detail::file_error(table, connection->last_error(), "BEGIN"), Level::kFatal);
  }
  const auto undo = [&] {
    if (joined) {
      connection->execute(std::string("ROLLBACK TO SAVEPOINT ") + kSavepoint);
      connection->execute(std::string("RELEASE SAVEPOINT ") + kSavepoint);
    }
  };
  Cascade cascade(dictionary, *connection, error);
  if (!rules(cascade)) {
    undo();
    return file.Report(std::move(error), Level::kFatal);
  }
  const Level level = write();
  if (level != Level::kBenign) {
    undo();
    return level;
  }
  const bool kept =
      joined ? connection->execute(std::string("RELEASE SAVEPOINT ") + kSavepoint) : tx.commit();
  if (!kept) {
    return file.Report(detail::file_error(table, connection->last_error(), "COMMIT"),
                       Level::kFatal);
  }
  return Level::kBenign;
}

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
  const Table& table = file_.table();
  return in_write_transaction(
      file_, dictionary_,
      [&](Cascade& cascade) {
        return cascade.remove_children(table, detail::values_of(table, file_.buffer()));
      },
      [&] { return file_.Delete(); });
}

Level RelationManager::Update() {
  const Table& table = file_.table();
  return in_write_transaction(
      file_, dictionary_,
      [&](Cascade& cascade) {
        // The row as stored, to see which linking values change.
        std::vector<Value> key = file_.Remembered().value_or(std::vector<Value>{});
        if (key.empty()) {
          for (const auto& part : table.primary().parts) {
            key.push_back(table.fields()[part.field].get(file_.buffer()));
          }
        }
        return cascade.update_children(table, key, detail::values_of(table, file_.buffer()));
      },
      [&] { return file_.Update(); });
}

}  // namespace data
