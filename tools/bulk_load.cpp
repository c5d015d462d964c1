#include "tools/bulk_load.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/schema.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/date.h"
#include "platform/sql/parallel_statements.h"
#include "suite/kd70/dictionary.h"
#include "suite/kd70/schema.h"
#include "suite/kd70/search_index.h"
#include "suite/kd70/solved_mark.h"
#include "tools/bulk_indexes.h"
#include "tools/bulk_parts.h"
#include "tools/load_settings.h"

namespace admin {
namespace {

// Sessions building indexes or vacuuming at once on PostgreSQL.
constexpr int kSessions = 6;

// The rows are made by the database itself, up to kBatch requests per
// statement from a counting subquery, so a million rows cost a hundred
// statements instead of a million round trips. Only the program's own
// numbers and dates are bound; nothing from outside reaches the SQL.
constexpr int64_t kBatch = 20'000;

// Requests of one period spread evenly over its days, numbered in time:
// request `first + k` is on day ((k + 1) * days - 1) / count, the last day
// with no more than k requests before it.
struct Period {
  rt::Date start;
  int64_t days = 0;
  int64_t first = 0;
  int64_t count = 0;
};

Period Spread(rt::Date from, rt::Date to, int64_t count, int64_t& first) {
  const Period period{from, to.serial() - from.serial() + 1, first, std::max<int64_t>(count, 0)};
  first += period.count;
  return period;
}

// The day of request `i` in its period (bound: its start, first number,
// days, count), as a date, and its reception stamp on that day from the
// hour and minute expressions {hh} and {mm}.
struct Snippets {
  std::string day;
  std::string stamp;
};

Snippets SnippetsFor(sqldb::Engine engine) {
  const std::string offset =
      "((CAST(i AS BIGINT) - CAST(? AS BIGINT) + 1) * CAST(? AS BIGINT) - 1) / CAST(? AS BIGINT)";
  if (engine == sqldb::Engine::kPostgres) {
    return {"CAST(? AS DATE) + CAST(" + offset + " AS INTEGER)", "day + make_time({h}, {m}, 0)"};
  }
  return {"date(julianday(CAST(? AS TEXT)) + " + offset + ")",
          "day || ' ' || {hh} || ':' || {mm} || ':00.00'"};
}

std::string Replace(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    text.replace(at, what.size(), with);
    at += with.size();
  }
  return text;
}

// Two digits of a small number, zero-filled.
std::string TwoDigits(std::string_view number) {
  return "CASE WHEN " + std::string{number} + " < 10 THEN '0' ELSE '' END || (" +
         std::string{number} + ")";
}

std::string RequestInsert(sqldb::Engine engine, const BulkParties& parties) {
  const Snippets s = SnippetsFor(engine);
  const std::string hour = "(8 + i % 10)";
  const std::string minute = "(i % 60)";
  const std::string stamp =
      Replace(Replace(Replace(Replace(s.stamp, "{hh}", TwoDigits(hour)), "{mm}", TwoDigits(minute)),
                      "{h}", hour),
              "{m}", minute);
  return "WITH RECURSIVE n(i) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT i + 1 FROM n WHERE "
         "i < CAST(? AS INTEGER)), d(i, day) AS (SELECT i, " +
         s.day +
         " FROM n) "
         "INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, HORA, RECEPTOR, REVISOR, IDAPLICATIVO, "
         "DESCRIPCION, IDTERCERO, IDCONTACTO, COD_SOPORTE, CODDOCTO, OBSERVACIONES, "
         "FECHA_REQUERIMIENTO, INDCERRADO, ESTADO, PRIORIDAD, ZORVA_RESUELTO) "
         "SELECT i, day, " +
         hour + " * 360000 + " + minute + " * 6000 + 1, " + ReceiverCode(parties, "i") + ", " +
         ReviewerCode(parties, "i") +
         ", CASE i % 5 WHEN 0 THEN 'NR' WHEN 1 THEN 'FC' WHEN 2 THEN 'NRD' WHEN 3 THEN 'FCD' "
         "ELSE 'WEB' END, "
         "CASE i % 4 WHEN 0 THEN 'Error al liquidar la nómina del periodo ' "
         "WHEN 1 THEN 'Consulta sobre el informe de cartera número ' "
         "WHEN 2 THEN 'Solicitud de mejora en la factura del pedido ' "
         "ELSE 'Corrección de datos del documento ' END || i, " +
         ClientCode(parties, "i") + ", " + ContactCode(parties, "i") +
         ", CASE i % 6 WHEN 0 THEN 'CONSULTA' WHEN 1 THEN 'ERROR' WHEN 2 THEN 'MEJORA' "
         "WHEN 3 THEN 'INSTALACION' WHEN 4 THEN 'DATOS' ELSE 'CAPACITACION' END, "
         "'./DOCTOS/' || i || '.doc', '', " +
         stamp +
         ", 0, 1, i % 3 + 1, "
         // Solved as its responses will say (ResponseInsert): the solved
         // mark's triggers are away for the load.
         "CASE WHEN i % CAST(? AS INTEGER) < CAST(? AS INTEGER) THEN 1 ELSE 0 END FROM d";
}

std::string ResponseInsert() {
  return "WITH RECURSIVE r(c) AS (SELECT 1 UNION ALL SELECT c + 1 FROM r WHERE c < CAST(? AS "
         "INTEGER)) "
         "INSERT INTO RSOS (CODACCIDENTE, CNS, FEC_SOL, HORA_SOLUCION, IDFUNCIONARIO, "
         "TPSOLUCION, CODDOCTO, CODMDF, CONCLUSION, INDDEFINTIVA, FECHA_RTA, TIEMPO, USUARIO, "
         "PRIVADO) "
         "SELECT A.CODACCIDENTE, r.c, A.FECHACCIDENTE, A.HORA + r.c * 360000, A.REVISOR, "
         "'Directa', './DOCTOS/' || A.CODACCIDENTE || A.REVISOR || r.c || '.doc', '', "
         "'Respuesta ' || r.c || ' al requerimiento ' || A.CODACCIDENTE, "
         "CASE WHEN r.c = CAST(? AS INTEGER) AND A.CODACCIDENTE % CAST(? AS INTEGER) < "
         "CAST(? AS INTEGER) THEN '1' WHEN r.c = 1 THEN '3' ELSE '2' END, "
         "A.FECHA_REQUERIMIENTO, 15 * r.c, 'soporte', 0 "
         "FROM RSO A CROSS JOIN r WHERE A.CODACCIDENTE BETWEEN CAST(? AS INTEGER) AND "
         "CAST(? AS INTEGER)";
}

// A request is solved when its number modulo SolvedModulus is below
// SolvedBelow: old requests are all but one in fifty solved; a third of
// this year's are.
int SolvedModulus(bool old) {
  return old ? 50 : 3;
}
int SolvedBelow(bool old) {
  return old ? 49 : 1;
}

std::string DateText(rt::Date date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", date.year(), date.month(), date.day());
  return text;
}

bool Fail(sqldb::Connection& connection, const sqldb::Error& error, std::string& message) {
  message = error ? error.text : connection.last_error().text;
  return false;
}

// Requests `from` to `to` of a period, made by one statement, and their
// responses by another.
struct Batch {
  const Period* period = nullptr;
  bool old = false;
  int64_t from = 0;
  int64_t to = 0;
  int64_t requests() const { return to - from + 1; }
};

std::vector<Batch> Batches(const Period& old_period, const Period& current_period) {
  std::vector<Batch> batches;
  for (const Period* period : {&old_period, &current_period}) {
    const int64_t last = period->first + period->count - 1;
    for (int64_t from = period->first; from <= last; from += kBatch) {
      batches.push_back({period, period == &old_period, from, std::min(from + kBatch - 1, last)});
    }
  }
  return batches;
}

void BindRequests(sqldb::Statement& requests, const Batch& batch, int responses) {
  requests.bind_int(1, batch.from);
  requests.bind_int(2, batch.to);
  requests.bind_text(3, DateText(batch.period->start));
  requests.bind_int(4, batch.period->first);
  requests.bind_int(5, batch.period->days);
  requests.bind_int(6, batch.period->count);
  requests.bind_int(7, SolvedModulus(batch.old));
  requests.bind_int(8, responses == 0 ? 0 : SolvedBelow(batch.old));
}

void BindResponses(sqldb::Statement& answers, const Batch& batch, int responses) {
  answers.bind_int(1, responses);
  answers.bind_int(2, responses);
  answers.bind_int(3, SolvedModulus(batch.old));
  answers.bind_int(4, SolvedBelow(batch.old));
  answers.bind_int(5, batch.from);
  answers.bind_int(6, batch.to);
}

bool HighestRequest(sqldb::Connection& connection, int64_t& highest, std::string& message) {
  auto statement = connection.prepare("SELECT MAX(CODACCIDENTE) FROM RSO");
  if (!statement) {
    return Fail(connection, {}, message);
  }
  if (statement->step() != sqldb::StepResult::kRow) {
    return Fail(connection, statement->error(), message);
  }
  highest = statement->is_null(0) ? 0 : statement->column_int(0);
  return true;
}

// A million rows are not announced one by one: the triggers go for the load
// and come back after it, and every program is told anything may have
// changed, in the load's own transaction.
bool SetAnnouncements(sqldb::Connection& connection, bool on, std::string& message) {
  for (const data::Table& table : kd70::Dictionary().tables()) {
    const auto statements = on ? data::announcement_ddl(table, connection.engine())
                               : data::drop_announcements_ddl(table, connection.engine());
    for (const std::string& sql : statements) {
      if (!connection.execute(sql)) {
        return Fail(connection, {}, message);
      }
    }
  }
  sqldb::Error error;
  if (on && !data::announce_anything(connection, error)) {
    return Fail(connection, error, message);
  }
  return true;
}

bool Run(sqldb::Statement& statement, std::string& message) {
  if (statement.step() == sqldb::StepResult::kError) {
    message = statement.error().text;
    return false;
  }
  statement.reset();
  return true;
}

// The rows made in the database itself, batch after batch: the requests,
// then their responses, read from them by the requests' key.
bool MakeRowsHere(sqldb::Connection& connection, const BulkParties& parties,
                  const std::vector<Batch>& batches, int responses, const BulkProgress& progress,
                  std::string& message) {
  auto requests = connection.prepare(RequestInsert(connection.engine(), parties));
  auto answers = connection.prepare(ResponseInsert());
  if (!requests || !answers) {
    return Fail(connection, {}, message);
  }
  int64_t total = 0;
  for (const Batch& batch : batches) {
    total += batch.requests();
  }
  int64_t done = 0;
  if (progress) {
    progress("requerimientos", done, total);
  }
  for (const Batch& batch : batches) {
    BindRequests(*requests, batch, responses);
    if (!Run(*requests, message)) {
      return false;
    }
    done += batch.requests();
    if (progress) {
      progress("requerimientos", done, total);
    }
  }
  done = 0;
  if (progress && responses > 0) {
    progress("respuestas", done, total * responses);
  }
  for (const Batch& batch : batches) {
    if (responses == 0) {
      break;
    }
    BindResponses(*answers, batch, responses);
    if (!Run(*answers, message)) {
      return false;
    }
    done += batch.requests() * responses;
    if (progress) {
      progress("respuestas", done, total * responses);
    }
  }
  return true;
}

// The rows made in `parts` files at once by the same statements, and copied
// in.
bool MakeRowsInParts(BulkParts& bulk_parts, int parts, const BulkParties& parties,
                     const std::vector<Batch>& batches, int responses, const BulkProgress& progress,
                     std::string& message) {
  const auto run = [&](sqldb::Connection& part, std::size_t b, bool answers, std::string& failure) {
    auto statement = answers ? part.prepare(ResponseInsert())
                             : part.prepare(RequestInsert(part.engine(), parties));
    if (!statement) {
      return Fail(part, {}, failure);
    }
    if (answers) {
      BindResponses(*statement, batches[b], responses);
    } else {
      BindRequests(*statement, batches[b], responses);
    }
    return Run(*statement, failure);
  };
  return bulk_parts.Load(parts, run, progress, message);
}

// The planners' statistics of the desk's tables, the largest first (on
// SQLite without the search index's, which the planner does not read). On
// PostgreSQL a vacuum also marks the new rows visible to all, so the first
// pages' index-only scans read no table rows; when the load's transaction is
// over the tables are vacuumed on sessions of their own, several at once.
bool RefreshStatistics(sqldb::Connection& connection, bool apart, const BulkProgress& progress,
                       std::string& message) {
  const bool postgres = connection.engine() == sqldb::Engine::kPostgres;
  std::vector<std::string> tables = {"RSOS", "RSO"};
  if (postgres) {
    tables.emplace_back(kd70::kSearchTable);
  }
  for (const data::Table& table : kd70::Dictionary().tables()) {
    if (table.name() != "RSO" && table.name() != "RSOS") {
      tables.push_back(table.name());
    }
  }
  std::vector<std::string> statements;
  for (const std::string& table : tables) {
    statements.push_back((apart ? "VACUUM ANALYZE " : "ANALYZE ") + table);
  }
  const auto total = static_cast<int64_t>(statements.size());
  const auto tell = [&progress, total](int64_t done) {
    if (progress) {
      progress("estadísticas", done, total);
    }
  };
  if (apart) {
    sqldb::ParallelStatements vacuums{std::move(statements), kSessions};
    if (!vacuums.Run([&tell](int done, int) { tell(done); }, message)) {
      message = "estadísticas: " + message;
      return false;
    }
    return true;
  }
  tell(0);
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (!connection.execute(statements[i])) {
      return Fail(connection, {}, message);
    }
    tell(static_cast<int64_t>(i) + 1);
  }
  return true;
}

}  // namespace

bool LoadBulk(sqldb::Connection& connection, const BulkPlan& plan, const BulkProgress& progress,
              std::string& message) {
  const int year = plan.this_year != 0 ? plan.this_year : rt::today().year();
  const int responses = std::clamp(plan.responses_per_request, 0, 6);
  // On PostgreSQL, the indexes are built after the rows' own transaction
  // commits, unless the load joins a caller's.
  const bool own_transaction = !connection.in_transaction();
  const bool apart = connection.engine() == sqldb::Engine::kPostgres && own_transaction;
  const LoadJournal journal{connection};
  // Declared before the transaction: its parts are detached once it is over.
  std::optional<BulkParts> bulk_parts;
  sqldb::Transaction transaction{connection, sqldb::TxMode::kWrite};
  if (!transaction.ok()) {
    return Fail(connection, {}, message);
  }
  const LoadSettings settings{connection};
  if (!settings.ok()) {
    return Fail(connection, {}, message);
  }
  int64_t highest = 0;
  if (!HighestRequest(connection, highest, message)) {
    return false;
  }
  int64_t first = highest + 1;
  const Period old_period =
      Spread(*rt::Date::from_ymd(year - std::max(plan.years_of_history, 1), 1, 1),
             *rt::Date::from_ymd(year - 1, 12, 31), plan.old_requests, first);
  const rt::Date year_end = *rt::Date::from_ymd(year, 12, 31);
  const Period current_period =
      Spread(*rt::Date::from_ymd(year, 1, 1),
             rt::today().year() == year ? std::min(rt::today(), year_end) : year_end,
             plan.current_requests, first);
  // The search index and the solved mark are built once at the end, not
  // row by row by their triggers.
  if (!kd70::DropSearchIndex(connection, message) || !kd70::DropSolvedMark(connection, message)) {
    return false;
  }

  BulkParties parties = plan.parties;
  parties.staff = std::clamp(parties.staff, 1, 99);
  parties.clients = std::max(parties.clients, 1);
  const std::vector<Batch> batches = Batches(old_period, current_period);
  const int parts =
      own_transaction ? BulkParts::PartsFor(connection, plan.parts, batches.size()) : 1;
  const RequestsRead read = parts > 1 ? RequestsRead::kNot : RequestsRead::kByKey;
  if (!SetAnnouncements(connection, false, message) || !LoadParties(connection, parties, message) ||
      !DropBulkIndexes(connection, read, message)) {
    return false;
  }
  if (parts > 1) {
    std::vector<int64_t> batch_requests;
    for (const Batch& batch : batches) {
      batch_requests.push_back(batch.requests());
    }
    bulk_parts.emplace(connection, std::move(batch_requests), responses);
    if (!MakeRowsInParts(*bulk_parts, parts, parties, batches, responses, progress, message)) {
      return false;
    }
  } else if (!MakeRowsHere(connection, parties, batches, responses, progress, message)) {
    return false;
  }
  // The keys dropped (the responses', and the requests' when the rows were
  // made in parts) are built in the transaction: they check the new rows.
  // PostgreSQL builds the other indexes after the commit, several at once on
  // sessions of their own; one that is not built then (the program stopped)
  // is built at the next start. SQLite has one writer: it builds them here.
  const std::vector<std::string> keys = BulkKeyStatements(connection.engine(), read);
  const std::vector<std::string> others = BulkIndexStatements(connection.engine(), year);
  const auto index_total = static_cast<int64_t>(keys.size() + others.size());
  int64_t indexed = 0;
  if (progress) {
    progress("índices", indexed, index_total);
  }
  if (!BuildBulkIndexes(connection, keys, progress, indexed, index_total, message) ||
      (!apart && !BuildBulkIndexes(connection, others, progress, indexed, index_total, message)) ||
      !SetAnnouncements(connection, true, message)) {
    return false;
  }
  sqldb::Error error;
  if (!data::sync_counters(connection, kd70::Dictionary(), error)) {
    return Fail(connection, error, message);
  }
  if (progress) {
    progress("marca de resueltos", 0, 1);
  }
  if (!kd70::KeepSolvedMark(connection, message, {}, kd70::Marks::kWrittenByCaller)) {
    return false;
  }
  if (progress) {
    progress("marca de resueltos", 1, 1);
  }
  if (!transaction.commit()) {
    return Fail(connection, {}, message);
  }
  bulk_parts.reset();
  if (apart) {
    sqldb::ParallelStatements builds{others, kSessions};
    builds.set_session_setup(IndexSessionSettings());
    if (!builds.Run(
            [&](int done, int) {
              if (progress) {
                progress("índices", indexed + done, index_total);
              }
            },
            message)) {
      message = "índices: " + message;
      return false;
    }
  }
  if (!kd70::KeepYearIndexes(connection, year, message)) {
    return false;
  }
  if (!kd70::KeepSearchIndex(connection, message,
                             [&progress](kd70::SearchIndexStage stage, int64_t done, int64_t all) {
                               if (progress) {
                                 progress(kd70::SearchIndexStageName(stage), done, all);
                               }
                             })) {
    return false;
  }
  return RefreshStatistics(connection, apart, progress, message);
}

}  // namespace admin
