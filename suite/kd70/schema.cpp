#include "suite/kd70/schema.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "platform/data/schema.h"
#include "platform/runtime/text.h"
#include "suite/kd70/dictionary.h"
#include "suite/kd70/schema_step.h"
#include "suite/kd70/search_index.h"
#include "suite/kd70/solved_mark.h"

namespace kd70 {
namespace {

std::string_view YearIndexPrefix(YearIndexKind kind) {
  return kind == YearIndexKind::kUnsolved ? "RSO_ABIERTO" : "RSO_ANO";
}

// Upgrades from each schema version to the next that need statements of
// their own. Version 2's row versions are columns the dictionary's tables
// lack, and version 3's report indexes are indexes they lack, which the
// upgrade adds by itself; version 4 drops the indexes its new ones replace;
// version 5's announcing triggers are made anew for every table by the
// upgrade itself; version 6 drops the final responses' indexes of every
// response, which the upgrade makes again over the final ones alone; version
// 7 keeps the search index through a queue of the requests whose entry is
// due.
const std::vector<data::Migration>& Migrations() {
  static const std::vector<std::string> replaced = {"DROP INDEX IF EXISTS RSO_RECEPCION",
                                                    "DROP INDEX IF EXISTS RSOS_FINAL_FECHA"};
  static const std::vector<std::string> narrowed = {"DROP INDEX IF EXISTS RSOS_FINAL_PERIODO",
                                                    "DROP INDEX IF EXISTS RSOS_FINAL_RSO"};
  static const std::vector<data::Migration> migrations = {
      {4, replaced, replaced}, {6, narrowed, narrowed}, SearchQueueMigration(7)};
  return migrations;
}

bool YearOfIndex(std::string_view name, YearIndexKind kind, int& year) {
  const std::string_view prefix = YearIndexPrefix(kind);
  std::string upper = rt::upper(name);
  if (upper.size() != prefix.size() + 4 || !upper.starts_with(prefix)) {
    return false;
  }
  const char* first = upper.data() + prefix.size();
  auto [end, failure] = std::from_chars(first, upper.data() + upper.size(), year);
  return failure == std::errc{} && end == upper.data() + upper.size();
}

}  // namespace

std::string YearIndexName(int year, YearIndexKind kind) {
  return std::string{YearIndexPrefix(kind)} + std::to_string(year);
}

std::string YearIndexCondition(int year, YearIndexKind kind) {
  std::string condition = "YEAR(FECHACCIDENTE) >= " + std::to_string(year);
  if (kind == YearIndexKind::kUnsolved) {
    condition += " AND " + std::string{kSolvedColumn} + " = 0";
  }
  return condition;
}

data::ExtraIndex YearIndex(int year, YearIndexKind kind) {
  return {YearIndexName(year, kind), "CODACCIDENTE", YearIndexCondition(year, kind)};
}

std::vector<int> YearIndexesPresent(sqldb::Connection& connection, std::string& message,
                                    YearIndexKind kind) {
  const bool sqlite = connection.engine() == sqldb::Engine::kSqlite;
  auto statement = connection.prepare(
      sqlite ? "SELECT name FROM sqlite_master WHERE type = 'index' AND upper(tbl_name) = 'RSO'"
             : "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND "
               "upper(tablename) = 'RSO'");
  std::vector<int> years;
  if (!statement) {
    message = DescribeError(connection.last_error());
    return years;
  }
  sqldb::StepResult step;
  while ((step = statement->step()) == sqldb::StepResult::kRow) {
    int year = 0;
    if (YearOfIndex(statement->column_text(0), kind, year)) {
      years.push_back(year);
    }
  }
  if (step == sqldb::StepResult::kError) {
    message = DescribeError(statement->error());
  }
  std::sort(years.begin(), years.end());
  return years;
}

bool KeepYearIndexes(sqldb::Connection& connection, int this_year, std::string& message,
                     const Progress& progress) {
  message.clear();
  const data::Table* rso = Dictionary().find_table("RSO");
  const auto tell = [&progress](const std::string& step) {
    if (progress) {
      progress(step);
    }
  };
  std::vector<std::pair<YearIndexKind, int>> missing;
  for (YearIndexKind kind : {YearIndexKind::kAll, YearIndexKind::kUnsolved}) {
    const std::vector<int> present = YearIndexesPresent(connection, message, kind);
    if (!message.empty()) {
      return false;
    }
    for (int year : {this_year - 1, this_year}) {
      if (std::find(present.begin(), present.end(), year) == present.end()) {
        missing.emplace_back(kind, year);
      }
    }
    for (int year : present) {
      if (year < this_year - 1 || year > this_year) {
        // Years past are no longer asked for; a future year's index (a clock
        // set ahead) would only slow writes.
        const std::string name = YearIndexName(year, kind);
        if (!connection.execute("DROP INDEX IF EXISTS " + name)) {
          message =
              "no se pudo borrar el índice " + name + ": " + DescribeError(connection.last_error());
          return false;
        }
      }
    }
  }
  for (std::size_t i = 0; i < missing.size(); ++i) {
    const auto [kind, year] = missing[i];
    tell(std::string{kind == YearIndexKind::kUnsolved
                         ? "Creando el índice de los requerimientos sin resolver del año "
                         : "Creando el índice de los requerimientos del año "} +
         std::to_string(year) + " (" + std::to_string(i + 1) + " de " +
         std::to_string(missing.size()) + ")…");
    sqldb::Error error;
    const data::ExtraIndex index = YearIndex(year, kind);
    if (!data::rebuild_index(connection, *rso, index, error)) {
      message = "no se pudo crear el índice " + index.name + ": " + DescribeError(error);
      return false;
    }
  }
  const bool created = !missing.empty();
  // PostgreSQL would rather run the first page in parallel over last year's
  // index (it expects most requests to be solved) than walk this year's
  // alone: 20 ms instead of 0.2 ms at a million requests. A page of 30 rows
  // never gains from parallel workers.
  if (created && connection.engine() == sqldb::Engine::kPostgres &&
      !connection.execute("ALTER TABLE RSO SET (parallel_workers = 0)")) {
    message = DescribeError(connection.last_error());
    return false;
  }
  // The planners weigh a new index by fresh statistics.
  if (created) {
    tell("Actualizando las estadísticas de los requerimientos…");
  }
  if (created && !connection.execute("ANALYZE RSO")) {
    message = DescribeError(connection.last_error());
    return false;
  }
  return true;
}

namespace {

// The statements that build the requests' and responses' indexes the
// database lacks.
bool MissingRequestIndexes(sqldb::Connection& connection, std::vector<std::string>& statements,
                           std::string& message) {
  statements.clear();
  for (const char* name : {"RSO", "RSOS"}) {
    std::vector<std::string> missing;
    sqldb::Error error;
    if (!data::missing_index_ddl(connection, *Dictionary().find_table(name), missing, error)) {
      message = DescribeError(error);
      return false;
    }
    statements.insert(statements.end(), missing.begin(), missing.end());
  }
  return true;
}

}  // namespace

bool KeepRequestIndexes(sqldb::Connection& connection, std::string& message,
                        const Progress& progress) {
  message.clear();
  std::vector<std::string> statements;
  if (!MissingRequestIndexes(connection, statements, message)) {
    return false;
  }
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (progress) {
      progress("Creando los índices de los requerimientos y sus respuestas (" +
               std::to_string(i + 1) + " de " + std::to_string(statements.size()) + ")…");
    }
    if (connection.execute(statements[i])) {
      continue;
    }
    // Another program (a bulk load, a program starting at the same time)
    // may have built the same index meanwhile: only an index still missing
    // is a failure.
    const std::string failure = DescribeError(connection.last_error());
    std::vector<std::string> still;
    if (!MissingRequestIndexes(connection, still, message)) {
      return false;
    }
    if (std::find(still.begin(), still.end(), statements[i]) != still.end()) {
      message = failure;
      return false;
    }
  }
  return true;
}

bool EnsureSchema(sqldb::Connection& connection, int this_year, std::string& message,
                  const SearchIndexProgress& search_progress, const Progress& steps) {
  sqldb::Error error;
  if (!data::ensure_schema(connection, Dictionary(), Migrations(), error, message)) {
    message = message.empty() ? DescribeError(error) : message + ": " + DescribeError(error);
    return false;
  }
  return KeepRequestIndexes(connection, message, steps) &&
         KeepSearchIndex(connection, message, search_progress) &&
         KeepSolvedMark(connection, message, steps) &&
         KeepYearIndexes(connection, this_year, message, steps);
}

}  // namespace kd70
