// FileManager::FetchMany and FetchTogether: the rows of many fetches by key,
// a few statements for all.
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/data/file_manager.h"
#include "platform/data/lookup_memory.h"
#include "platform/data/sql_values.h"

namespace data {
namespace {

// Elsewhere a batch asks for a power of two of key values, the last one
// repeated, so a table sees a handful of statement texts whatever the page
// holds.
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
                const std::vector<std::vector<Value>>& keys) {
  const auto arrayable = [](const Value& v) {
    return std::holds_alternative<std::string>(v) || std::holds_alternative<int64_t>(v) ||
           std::holds_alternative<rt::ClockTime>(v);
  };
  return connection.engine() == sqldb::Engine::kPostgres &&
         std::all_of(key.parts.begin(), key.parts.end(),
                     [&](const KeyPart& part) { return ArrayType(table.fields()[part.field]); }) &&
         std::all_of(keys.begin(), keys.end(), [&](const std::vector<Value>& values) {
           return std::all_of(values.begin(), values.end(),
                              [&](const Value& v) { return is_null(v) || arrayable(v); });
         });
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

// One fetch's keys: the places asked, in key order with the same values
// side by side (values holding a NULL left out), and the first place of
// each distinct value.
struct Asked {
  std::vector<std::size_t> places;
  std::vector<std::size_t> distinct;
};

Asked Plan(const Key& key, const std::vector<std::vector<Value>>& keys) {
  Asked asked;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].size() == key.parts.size() &&
        std::none_of(keys[i].begin(), keys[i].end(), [](const Value& v) { return is_null(v); })) {
      asked.places.push_back(i);
    }
  }
  std::stable_sort(asked.places.begin(), asked.places.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  for (std::size_t i : asked.places) {
    if (asked.distinct.empty() || keys[asked.distinct.back()] != keys[i]) {
      asked.distinct.push_back(i);
    }
  }
  return asked;
}

// One statement: up to kMostKeysAsked distinct values of one fetch.
struct Batch {
  std::size_t fetch;
  std::size_t from;  // into the fetch's distinct values
  std::size_t count;
  std::string sql;
  std::unique_ptr<sqldb::Statement> statement;
};

std::string SelectOf(const Table& table) {
  return "SELECT " + detail::versioned_list(table, {}) + " FROM " + table.name() + " WHERE ";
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

Level FileManager::FetchMany(const Key& key, const std::vector<std::vector<Value>>& keys,
                             std::vector<std::shared_ptr<const StoredRow>>& answers) {
  std::vector<ManyFetch> fetches(1);
  fetches[0].file = this;
  fetches[0].key = &key;
  fetches[0].keys = keys;
  FetchTogether(fetches);
  answers = std::move(fetches[0].answers);
  if (fetches[0].level != Level::kBenign) {
    set_last_error(std::move(fetches[0].error));
  }
  return fetches[0].level;
}

void FileManager::FetchTogether(std::vector<ManyFetch>& fetches) {
  clear_last_error();
  std::vector<Asked> asked(fetches.size());
  std::vector<Batch> batches;
  sqldb::Connection* connection = nullptr;
  for (std::size_t f = 0; f < fetches.size(); ++f) {
    ManyFetch& fetch = fetches[f];
    const Table& table = fetch.file->table();
    fetch.answers.assign(fetch.keys.size(), nullptr);
    fetch.level = Level::kBenign;
    fetch.error = {};
    if (!table.owns(*fetch.key)) {
      fetch.level = Level::kFatal;
      fetch.error = detail::file_error(table, ErrorCode::kUnknownField);
      continue;
    }
    connection = detail::connection_for(table, fetch.error);
    if (!connection) {
      fetch.level = Level::kFatal;
      continue;
    }
    asked[f] = Plan(*fetch.key, fetch.keys);
    const std::vector<std::size_t>& distinct = asked[f].distinct;
    const std::string select = SelectOf(table);
    const std::string order = OrderOf(table, *fetch.key);
    const bool arrays = AsksArrays(*connection, table, *fetch.key, fetch.keys);
    const std::size_t most = arrays ? distinct.size() : kMostKeysAsked;
    for (std::size_t from = 0; from < distinct.size(); from += most) {
      const std::size_t count = std::min(most, distinct.size() - from);
      const std::size_t asking = arrays ? count : AskedCount(count);
      Batch batch{f, from, count,
                  select +
                      (arrays ? array_key_condition(table, *fetch.key)
                              : any_key_condition(table, *fetch.key, asking)) +
                      order,
                  nullptr};
      batch.statement = connection->prepare(batch.sql);
      if (!batch.statement) {
        fetch.level = Level::kFatal;
        fetch.error = detail::file_error(table, connection->last_error(), batch.sql);
        break;
      }
      if (arrays) {
        for (std::size_t p = 0; p < fetch.key->parts.size(); ++p) {
          std::string array = "{";
          for (std::size_t n = 0; n < count; ++n) {
            AppendElement(array, fetch.keys[distinct[from + n]][p]);
          }
          batch.statement->bind_text(static_cast<int>(p) + 1, array + "}");
        }
      } else {
        int mark = 1;
        for (std::size_t n = 0; n < asking; ++n) {
          for (const Value& value : fetch.keys[distinct[from + std::min(n, count - 1)]]) {
            detail::bind_value(*batch.statement, mark++, value);
          }
        }
      }
      batches.push_back(std::move(batch));
    }
  }
  if (connection != nullptr) {
    std::vector<sqldb::Statement*> statements;
    for (const Batch& batch : batches) {
      statements.push_back(batch.statement.get());
    }
    connection->run_together(statements);
  }
  for (Batch& batch : batches) {
    ManyFetch& fetch = fetches[batch.fetch];
    if (fetch.level != Level::kBenign) {
      continue;
    }
    const Table& table = fetch.file->table();
    const Key& key = *fetch.key;
    const auto& keys = fetch.keys;
    const auto first =
        asked[batch.fetch].distinct.begin() + static_cast<std::ptrdiff_t>(batch.from);
    const auto last = first + static_cast<std::ptrdiff_t>(batch.count);
    // The batch's rows, by the place of the distinct value they answer.
    std::vector<std::shared_ptr<const StoredRow>> found(batch.count);
    std::vector<Value> row_key(key.parts.size());
    sqldb::Statement& statement = *batch.statement;
    sqldb::StepResult step;
    while ((step = statement.step()) == sqldb::StepResult::kRow) {
      for (std::size_t p = 0; p < key.parts.size(); ++p) {
        const std::size_t field = key.parts[p].field;
        row_key[p] = detail::read_value(statement, static_cast<int>(field), table.fields()[field]);
      }
      const auto at = std::lower_bound(first, last, row_key,
                                       [&](std::size_t i, const auto& v) { return keys[i] < v; });
      if (at == last || keys[*at] != row_key) {
        continue;
      }
      auto& answer = found[static_cast<std::size_t>(at - first)];
      if (!answer) {
        answer = std::make_shared<StoredRow>(
            StoredRow{detail::read_row(statement, table), detail::read_version(statement, table)});
      }
    }
    if (step == sqldb::StepResult::kError) {
      fetch.level = Level::kFatal;
      fetch.error = detail::file_error(table, statement.error(), batch.sql);
      continue;
    }
    const bool remember = detail::remembering();
    for (std::size_t n = 0; n < batch.count; ++n) {
      const std::size_t place = *(first + static_cast<std::ptrdiff_t>(n));
      if (remember) {
        detail::remember_answer(detail::lookup_name(fetch.file, &key, keys[place]), found[n]);
      }
      fetch.answers[place] = std::move(found[n]);
    }
  }
  // Repeated values share the answer of their first place.
  for (std::size_t f = 0; f < fetches.size(); ++f) {
    const std::vector<std::size_t>& places = asked[f].places;
    for (std::size_t i = 1; i < places.size(); ++i) {
      if (fetches[f].keys[places[i]] == fetches[f].keys[places[i - 1]]) {
        fetches[f].answers[places[i]] = fetches[f].answers[places[i - 1]];
      }
    }
  }
  for (const ManyFetch& fetch : fetches) {
    if (fetch.level != Level::kBenign) {
      set_last_error(fetch.error);
    }
  }
}

}  // namespace data
