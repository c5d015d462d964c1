#include "platform/data/key_batches.h"

#include <algorithm>
#include <utility>

#include "platform/data/sql_values.h"

namespace data::detail {
namespace {

constexpr std::size_t kMostKeysAsked = 32;

std::size_t AskedCount(std::size_t wanted) {
  std::size_t asked = 1;
  while (asked < wanted) {
    asked *= 2;
  }
  return asked;
}

// "C1 IN (?, ?)" for a key of one field; "(C1 = ? AND C2 = ?) OR (…)" for more.
std::string any_key_condition(const Table& table, const Key& key, std::size_t count) {
  std::string where;
  if (key.parts.size() == 1) {
    where = table.fields()[key.parts[0].field].column() + " IN (";
    for (std::size_t i = 0; i < count; ++i) {
      where += i ? ", ?" : "?";
    }
    return where + ")";
  }
  for (std::size_t i = 0; i < count; ++i) {
    where += i ? " OR (" : "(";
    for (std::size_t p = 0; p < key.parts.size(); ++p) {
      where += (p ? " AND " : "") + table.fields()[key.parts[p].field].column() + " = ?";
    }
    where += ")";
  }
  return where;
}

// PostgreSQL is asked for keys of texts and integers as arrays, one parameter
// per key field: one statement text and one plan for any number of values,
// and the pairs of a two-field key are looked up in its index one by one
// instead of through an OR of every pair.
const char* ArrayType(const Field& field) {
  switch (field.type()) {
    case FieldType::kText:
      return "text[]";
    case FieldType::kInteger:
    case FieldType::kByte:
    case FieldType::kClock:
      return "bigint[]";
    case FieldType::kDate:
    case FieldType::kDateTime:
      break;
  }
  return nullptr;
}

// The values asked must be texts and integers too: any other is bound as
// the IN list binds it.
bool AsksArrays(const sqldb::Connection& connection, const Table& table, const Key& key,
                std::size_t count, const KeyValueAt& value) {
  if (connection.engine() != sqldb::Engine::kPostgres ||
      !std::all_of(key.parts.begin(), key.parts.end(),
                   [&](const KeyPart& part) { return ArrayType(table.fields()[part.field]); })) {
    return false;
  }
  for (std::size_t n = 0; n < count; ++n) {
    for (std::size_t p = 0; p < key.parts.size(); ++p) {
      const Value& v = value(n, p);
      if (!std::holds_alternative<std::string>(v) && !std::holds_alternative<int64_t>(v) &&
          !std::holds_alternative<rt::ClockTime>(v)) {
        return false;
      }
    }
  }
  return true;
}

// "C1 = ANY(CAST(? AS text[]))"; "(C1, C2) IN (SELECT * FROM unnest(…, …))".
std::string array_key_condition(const Table& table, const Key& key) {
  std::string columns;
  std::string arrays;
  for (const KeyPart& part : key.parts) {
    const Field& field = table.fields()[part.field];
    columns += (columns.empty() ? "" : ", ") + field.column();
    arrays += std::string(arrays.empty() ? "" : ", ") + "CAST(? AS " + ArrayType(field) + ")";
  }
  if (key.parts.size() == 1) {
    return columns + " = ANY(" + arrays + ")";
  }
  return "(" + columns + ") IN (SELECT * FROM unnest(" + arrays + "))";
}

// An array's text as PostgreSQL reads it: every element quoted, its quotes
// and backslashes escaped.
void AppendElement(std::string& array, const Value& value) {
  std::string text;
  if (const auto* s = std::get_if<std::string>(&value)) {
    text = *s;
  } else if (const auto* i = std::get_if<int64_t>(&value)) {
    text = std::to_string(*i);
  } else {
    text = std::to_string(std::get<rt::ClockTime>(value).value());
  }
  array += array.size() > 1 ? ",\"" : "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      array += '\\';
    }
    array += c;
  }
  array += '"';
}

// The first row of each key value in primary key order, as Fetch reads it.
std::string OrderOf(const Table& table, const Key& key) {
  std::string order;
  if (!key.unique) {
    for (const auto& part : table.primary().parts) {
      order += (order.empty() ? " ORDER BY " : ", ") + table.fields()[part.field].column();
    }
  }
  return order;
}

}  // namespace

bool PrepareKeyBatches(sqldb::Connection& connection, const Table& table, const Key& key,
                       std::size_t count, const KeyValueAt& value, std::size_t owner,
                       KeyTexts& texts, std::vector<KeyBatch>& batches, FileError& error) {
  const bool arrays = AsksArrays(connection, table, key, count, value);
  const std::size_t most = arrays ? count : kMostKeysAsked;
  for (std::size_t from = 0; from < count; from += most) {
    const std::size_t asked = std::min(most, count - from);
    const std::size_t asking = arrays ? asked : AskedCount(asked);
    std::string& sql = arrays ? texts.arrays : texts.lists[asking];
    if (sql.empty()) {
      sql = "SELECT " + versioned_list(table, {}) + " FROM " + table.name() + " WHERE " +
            (arrays ? array_key_condition(table, key) : any_key_condition(table, key, asking)) +
            OrderOf(table, key);
    }
    KeyBatch batch{owner, from, asked, &sql, nullptr};
    batch.statement = connection.prepare(sql);
    if (!batch.statement) {
      error = file_error(table, connection.last_error(), sql);
      return false;
    }
    if (arrays) {
      for (std::size_t p = 0; p < key.parts.size(); ++p) {
        std::string array = "{";
        for (std::size_t n = 0; n < asked; ++n) {
          AppendElement(array, value(from + n, p));
        }
        batch.statement->bind_text(static_cast<int>(p) + 1, array + "}");
      }
    } else {
      int mark = 1;
      for (std::size_t n = 0; n < asking; ++n) {
        for (std::size_t p = 0; p < key.parts.size(); ++p) {
          bind_lasting_value(*batch.statement, mark++, value(from + std::min(n, asked - 1), p));
        }
      }
    }
    batches.push_back(std::move(batch));
  }
  return true;
}

void RunKeyBatches(sqldb::Connection& connection, std::vector<KeyBatch>& batches) {
  std::vector<sqldb::Statement*> statements;
  statements.reserve(batches.size());
  for (const KeyBatch& batch : batches) {
    statements.push_back(batch.statement.get());
  }
  connection.run_together(statements);
}

}  // namespace data::detail
