/*
 * Reports the state of a database on standard output: its target, schema version, year indexes,
 * search queue and row counts. PrintStatus queries them in that order over the caller's connection
 * and passes the target through Describe, so that no password is printed. A failed query ends the
 * report with a message, except for the search queue, whose failure is printed as part of it.
 */
#include "tools/status.h"

#include <fmt/core.h>

#include <cstdint>
#include <regex>
#include <utility>
#include <vector>

#include "platform/data/schema.h"
#include "suite/kd70/dictionary.h"
#include "suite/kd70/schema.h"
#include "suite/kd70/search_queue.h"

namespace admin {

std::string Describe(const std::string& target) {
  if (sqldb::engine_of(target) == sqldb::Engine::kSqlite) {
    return "SQLite " + target;
  }
  // Both forms of a connection string may carry a password.
  static const std::regex url_password{R"((://[^:/@]*):[^@]*@)"};
  // The value may be quoted, and then may hold spaces, or run to the next space.
  static const std::regex key_password{R"((password\s*=\s*)('[^']*'|\S+))", std::regex::icase};
  std::string shown = std::regex_replace(target, url_password, "$1:***@");
  shown = std::regex_replace(shown, key_password, "$1***");
  return "PostgreSQL " + shown;
}

bool PrintStatus(sqldb::Connection& connection, const std::string& target, std::string& message) {
  int version = 0;
  sqldb::Error error;
  if (!data::schema_version(connection, version, error)) {
    message = error.text;
    return false;
  }
  fmt::print("Base de datos: {}\nVersión del esquema: {} (el programa espera {})\n",
             Describe(target), version, kd70::kSchemaVersion);
  for (const auto& [kind, title] :
       {std::pair{kd70::YearIndexKind::kAll, "Índices por año:"},
        std::pair{kd70::YearIndexKind::kUnsolved, "Índices por año de los sin resolver:"}}) {
    const std::vector<int> years = kd70::YearIndexesPresent(connection, message, kind);
    // An empty list is a valid answer, so failure is told by the message alone. The caller must
    // therefore pass it in empty.
    if (!message.empty()) {
      return false;
    }
    fmt::print("{}", title);
    for (int year : years) {
      fmt::print(" {}", kd70::YearIndexName(year, kind));
    }
    fmt::print("\n");
  }
  // The queue is there with the search index; a bulk load stopped before
  // building the index again leaves neither.
  int64_t waiting = 0;
  // A text of its own keeps this failure out of the message, which would otherwise be set on a
  // successful return.
  std::string queue_error;
  if (kd70::CountSearchQueue(connection, waiting, queue_error)) {
    fmt::print("Requerimientos en espera del índice de búsqueda: {}\n", waiting);
  } else {
    fmt::print("Índice de búsqueda: no se pudo leer su cola ({})\n", queue_error);
  }
  for (const char* table : {"RSO", "RSOS", "RSOA", "RSOH", "PRO", "PROT", "EMP", "USR", "VSV"}) {
    // A table name cannot be a bound parameter, so it is joined in from the fixed list above.
    auto statement = connection.prepare(std::string{"SELECT COUNT(*) FROM "} + table);
    if (!statement || statement->step() != sqldb::StepResult::kRow) {
      message = connection.last_error().text;
      return false;
    }
    fmt::print("{:<5} {:>10}\n", table, statement->column_int(0));
  }
  return true;
}

}  // namespace admin
