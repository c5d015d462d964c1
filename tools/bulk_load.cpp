#include "tools/bulk_load.h"

#include <algorithm>
#include <vector>

#include "platform/data/schema.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/date.h"
#include "suite/kd70/dictionary.h"
#include "suite/kd70/schema.h"
#include "suite/kd70/search_index.h"
#include "suite/kd70/solved_mark.h"
#include "tools/load_settings.h"

namespace admin {
namespace {

// The rows are made by the database itself, a day's requests per statement
// from a counting subquery, so a million rows cost a few thousand
// statements instead of a million round trips. Only the program's own
// numbers and dates are bound; nothing from outside reaches the SQL.
struct Snippets {
  std::string date;       // a bound "YYYY-MM-DD" as a date
  std::string timestamp;  // a bound date and the time texts hh, mm as a timestamp
};

Snippets SnippetsFor(sqldb::Engine engine) {
  if (engine == sqldb::Engine::kPostgres) {
    return {"CAST(? AS DATE)",
            "CAST(CAST(? AS TEXT) || ' ' || {hh} || ':' || {mm} || ':00' AS TIMESTAMP)"};
  }
  return {"CAST(? AS TEXT)", "CAST(? AS TEXT) || ' ' || {hh} || ':' || {mm} || ':00.00'"};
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
      Replace(Replace(s.timestamp, "{hh}", TwoDigits(hour)), "{mm}", TwoDigits(minute));
  return "WITH RECURSIVE n(i) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT i + 1 FROM n WHERE "
         "i < CAST(? AS INTEGER)) "
         "INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, HORA, RECEPTOR, REVISOR, IDAPLICATIVO, "
         "DESCRIPCION, IDTERCERO, IDCONTACTO, COD_SOPORTE, CODDOCTO, OBSERVACIONES, "
         "FECHA_REQUERIMIENTO, INDCERRADO, ESTADO, PRIORIDAD, ZORVA_RESUELTO) "
         "SELECT i, " +
         s.date + ", " + hour + " * 360000 + " + minute + " * 6000 + 1, " +
         ReceiverCode(parties, "i") + ", " + ReviewerCode(parties, "i") +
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
         "CASE WHEN i % CAST(? AS INTEGER) < CAST(? AS INTEGER) THEN 1 ELSE 0 END FROM n";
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

// One day's requests.
struct DayBatch {
  rt::Date day;
  int64_t first = 0;
  int64_t last = 0;
};

// `count` requests numbered from `first`, spread evenly over [from, to].
void Spread(rt::Date from, rt::Date to, int64_t count, int64_t& first,
            std::vector<DayBatch>& batches) {
  const int64_t days = to.serial() - from.serial() + 1;
  for (int64_t d = 0; d < days && count > 0; ++d) {
    const int64_t here = (d + 1) * count / days - d * count / days;
    if (here > 0) {
      batches.push_back(
          {rt::Date{static_cast<int32_t>(from.serial() + d)}, first, first + here - 1});
      first += here;
    }
  }
}

bool Fail(sqldb::Connection& connection, const sqldb::Error& error, std::string& message) {
  message = error ? error.text : connection.last_error().text;
  return false;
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

// The generated tables' indexes beyond their unique keys, the year indexes
// among them, are built once after the rows instead of updated row by row.
constexpr const char* kLoadedTables[] = {"RSO", "RSOS"};

bool DropSecondaryIndexes(sqldb::Connection& connection, std::string& message) {
  sqldb::Error error;
  for (const char* name : kLoadedTables) {
    if (!data::drop_secondary_indexes(connection, *kd70::Dictionary().find_table(name), error)) {
      return Fail(connection, error, message);
    }
  }
  for (kd70::YearIndex kind : {kd70::YearIndex::kAll, kd70::YearIndex::kUnsolved}) {
    const std::vector<int> years = kd70::YearIndexesPresent(connection, message, kind);
    if (!message.empty()) {
      return false;
    }
    for (int year : years) {
      if (!connection.execute("DROP INDEX IF EXISTS " + kd70::YearIndexName(year, kind))) {
        return Fail(connection, {}, message);
      }
    }
  }
  return true;
}

bool CreateSecondaryIndexes(sqldb::Connection& connection, const BulkProgress& progress,
                            std::string& message) {
  std::vector<std::string> statements;
  for (const char* name : kLoadedTables) {
    for (std::string& sql :
         data::secondary_index_ddl(*kd70::Dictionary().find_table(name), connection.engine())) {
      statements.push_back(std::move(sql));
    }
  }
  const auto total = static_cast<int64_t>(statements.size());
  int64_t done = 0;
  for (const std::string& sql : statements) {
    if (!connection.execute(sql)) {
      return Fail(connection, {}, message);
    }
    if (progress) {
      progress("índices", ++done, total);
    }
  }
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

}  // namespace

bool LoadBulk(sqldb::Connection& connection, const BulkPlan& plan, const BulkProgress& progress,
              std::string& message) {
  const int year = plan.this_year != 0 ? plan.this_year : rt::today().year();
  const int responses = std::clamp(plan.responses_per_request, 0, 6);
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
  std::vector<DayBatch> old_days;
  std::vector<DayBatch> current_days;
  Spread(*rt::Date::from_ymd(year - std::max(plan.years_of_history, 1), 1, 1),
         *rt::Date::from_ymd(year - 1, 12, 31), plan.old_requests, first, old_days);
  const rt::Date year_end = *rt::Date::from_ymd(year, 12, 31);
  Spread(*rt::Date::from_ymd(year, 1, 1),
         rt::today().year() == year ? std::min(rt::today(), year_end) : year_end,
         plan.current_requests, first, current_days);
  const int64_t total = plan.old_requests + plan.current_requests;
  // The search index and the solved mark are built once at the end, not
  // row by row by their triggers.
  if (!kd70::DropSearchIndex(connection, message) || !kd70::DropSolvedMark(connection, message)) {
    return false;
  }

  BulkParties parties = plan.parties;
  parties.staff = std::clamp(parties.staff, 1, 99);
  parties.clients = std::max(parties.clients, 1);
  if (!SetAnnouncements(connection, false, message) || !LoadParties(connection, parties, message) ||
      !DropSecondaryIndexes(connection, message)) {
    return false;
  }
  auto requests = connection.prepare(RequestInsert(connection.engine(), parties));
  auto answers = connection.prepare(ResponseInsert());
  if (!requests || !answers) {
    return Fail(connection, {}, message);
  }
  int64_t done = 0;
  for (const std::vector<DayBatch>* days : {&old_days, &current_days}) {
    const bool old = days == &old_days;
    for (const DayBatch& batch : *days) {
      requests->bind_int(1, batch.first);
      requests->bind_int(2, batch.last);
      requests->bind_text(3, DateText(batch.day));
      requests->bind_text(4, DateText(batch.day));
      requests->bind_int(5, SolvedModulus(old));
      requests->bind_int(6, responses == 0 ? 0 : SolvedBelow(old));
      if (!Run(*requests, message)) {
        return false;
      }
      done += batch.last - batch.first + 1;
      if (progress) {
        progress("requerimientos", done, total);
      }
    }
  }
  constexpr int64_t kResponseBatch = 20'000;
  done = 0;
  for (const std::vector<DayBatch>* days : {&old_days, &current_days}) {
    if (days->empty() || responses == 0) {
      continue;
    }
    const bool old = days == &old_days;
    for (int64_t from = days->front().first; from <= days->back().last; from += kResponseBatch) {
      const int64_t to = std::min(from + kResponseBatch - 1, days->back().last);
      answers->bind_int(1, responses);
      answers->bind_int(2, responses);
      answers->bind_int(3, SolvedModulus(old));
      answers->bind_int(4, SolvedBelow(old));
      answers->bind_int(5, from);
      answers->bind_int(6, to);
      if (!Run(*answers, message)) {
        return false;
      }
      done += (to - from + 1) * responses;
      if (progress) {
        progress("respuestas", done, total * responses);
      }
    }
  }
  if (!CreateSecondaryIndexes(connection, progress, message) ||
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
  if (!kd70::KeepYearIndexes(connection, year, message)) {
    return false;
  }
  if (!kd70::KeepSearchIndex(connection, message, [&progress](int64_t done, int64_t all) {
        if (progress) {
          progress("índice de búsqueda", done, all);
        }
      })) {
    return false;
  }
  if (progress) {
    progress("estadísticas", 0, 1);
  }
  // On PostgreSQL a vacuum also marks the new rows visible to all, so the
  // first pages' index-only scans read no table rows.
  const bool vacuum =
      connection.engine() == sqldb::Engine::kPostgres && !connection.in_transaction();
  if (!connection.execute(vacuum ? "VACUUM ANALYZE" : "ANALYZE")) {
    return Fail(connection, {}, message);
  }
  if (progress) {
    progress("estadísticas", 1, 1);
  }
  return true;
}

}  // namespace admin
