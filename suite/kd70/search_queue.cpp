/*
 * Renews the index entries of queued requests in batches, counts the queue and readies it for a
 * search. A batch takes one of two paths by engine: on SQLite, three statements in one write
 * transaction; on PostgreSQL, a single call to a function kept in the database. Either way the
 * number of requests drained comes back to the caller, and the whole-queue loop uses it to decide
 * whether to go on.
 */
#include "suite/kd70/search_queue.h"

#include "suite/kd70/schema_step.h"

namespace kd70 {
namespace {

constexpr std::string_view kStep = "cola del índice de búsqueda";

// SQLite has one writer: within the drain's transaction the queue's first
// `most` requests stay the same for each of its statements.
constexpr const char* kSqliteBatch =
    "(SELECT CODACCIDENTE FROM RSO_BUSQUEDA_PENDIENTE ORDER BY CODACCIDENTE LIMIT ?)";

// `most` is bound as the sole parameter, so `sql` must hold exactly one placeholder, the LIMIT of
// kSqliteBatch. SQLite reads a negative LIMIT as no limit.
bool Run(sqldb::Connection& connection, const std::string& sql, int most, int64_t& changes,
         std::string& message) {
  auto statement = connection.prepare(sql);
  if (!statement) {
    return FailStep(connection, kStep, message);
  }
  statement->bind_int(1, most);
  if (statement->step() == sqldb::StepResult::kError) {
    message = std::string{kStep} + ": " + DescribeError(statement->error());
    return false;
  }
  changes = statement->changes();
  return true;
}

bool DrainSqlite(sqldb::Connection& connection, int most, int64_t& drained, std::string& message) {
  sqldb::Transaction transaction{connection, sqldb::TxMode::kWrite};
  if (!transaction.ok()) {
    return FailStep(connection, kStep, message);
  }
  const std::string batch = kSqliteBatch;
  int64_t changes = 0;
  // The queue is emptied last because all three statements pick their requests from it; taken off
  // sooner, the next statement would pick the following ones. The old entry goes before the
  // insert, which reuses its rowid. A request without a row in RSO_BUSQUEDA_TEXTO just loses its
  // entry.
  if (!Run(connection, "DELETE FROM RSO_BUSQUEDA WHERE rowid IN " + batch, most, changes,
           message) ||
      !Run(connection,
           "INSERT INTO RSO_BUSQUEDA (rowid, PUBLICO, PRIVADO) SELECT CODACCIDENTE, PUBLICO, "
           "PRIVADO FROM RSO_BUSQUEDA_TEXTO WHERE CODACCIDENTE IN " +
               batch,
           most, changes, message) ||
      !Run(connection, "DELETE FROM RSO_BUSQUEDA_PENDIENTE WHERE CODACCIDENTE IN " + batch, most,
           drained, message)) {
    return false;
  }
  // `drained` is already set here, so it counts only when the result is true.
  return transaction.commit() || FailStep(connection, kStep, message);
}

// The function the index's build and schema step make (search_index.cpp).
bool DrainPostgres(sqldb::Connection& connection, int most, int64_t& drained,
                   std::string& message) {
  auto statement = connection.prepare("SELECT ZORVA_BUSQUEDA_VACIAR(?)");
  if (!statement) {
    return FailStep(connection, kStep, message);
  }
  statement->bind_int(1, most);
  if (statement->step() != sqldb::StepResult::kRow) {
    message = std::string{kStep} + ": " + DescribeError(statement->error());
    return false;
  }
  drained = statement->column_int(0);
  return true;
}

bool ReadNumber(sqldb::Connection& connection, const char* sql, int64_t& number,
                std::string& message) {
  auto statement = connection.prepare(sql);
  if (!statement) {
    return FailStep(connection, kStep, message);
  }
  if (statement->step() != sqldb::StepResult::kRow) {
    message = std::string{kStep} + ": " + DescribeError(statement->error());
    return false;
  }
  number = statement->column_int(0);
  return true;
}

}  // namespace

bool DrainSearchQueue(sqldb::Connection& connection, int most, int64_t& drained,
                      std::string& message) {
  drained = 0;
  return connection.engine() == sqldb::Engine::kSqlite
             ? DrainSqlite(connection, most, drained, message)
             : DrainPostgres(connection, most, drained, message);
}

bool DrainWholeSearchQueue(sqldb::Connection& connection, std::string& message) {
  int64_t drained = 0;
  do {
    if (!DrainSearchQueue(connection, kSearchDrainBatch, drained, message)) {
      return false;
    }
  } while (drained == kSearchDrainBatch);
  return true;
}

bool CountSearchQueue(sqldb::Connection& connection, int64_t& waiting, std::string& message) {
  return ReadNumber(connection, "SELECT COUNT(*) FROM RSO_BUSQUEDA_PENDIENTE", waiting, message);
}

bool PrepareSearch(sqldb::Connection& connection, bool& read_queued, std::string& message) {
  read_queued = false;
  int64_t waiting = 0;
  if (!ReadNumber(connection, "SELECT EXISTS (SELECT 1 FROM RSO_BUSQUEDA_PENDIENTE)", waiting,
                  message)) {
    return false;
  }
  // PostgreSQL leaves the queue alone and has the search work out the queued entries; SQLite
  // drains first, so a search there may have to write, and fails if the drain does.
  if (connection.engine() != sqldb::Engine::kSqlite) {
    read_queued = waiting != 0;
    return true;
  }
  return waiting == 0 || DrainWholeSearchQueue(connection, message);
}

}  // namespace kd70
