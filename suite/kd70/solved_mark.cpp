#include "suite/kd70/solved_mark.h"

#include <utility>
#include <vector>

#include "suite/kd70/schema_step.h"

namespace kd70 {
namespace {

using sqldb::Engine;

// Programs starting together on one database build the mark once.
constexpr int64_t kSolvedMarkLock = 0x5A4F525652;

// 1 when request `number` (SQL naming it) has a response in state 1, else
// 0: the same test as kUnsolvedClause, so the two cannot disagree.
std::string SolvedOf(const std::string& number) {
  return "CASE WHEN EXISTS (SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND "
         "RSOS.CODACCIDENTE = " +
         number + ") THEN 1 ELSE 0 END";
}

// Request `number`'s mark set anew where it is not what its responses say;
// nothing is written where it is.
std::string Renewal(const std::string& number) {
  const std::string solved = SolvedOf("RSO.CODACCIDENTE");
  return "UPDATE RSO SET ZORVA_RESUELTO = " + solved + " WHERE CODACCIDENTE = " + number +
         " AND ZORVA_RESUELTO <> " + solved + ";";
}

// Every request's mark worked out from its responses. Each engine joins the
// responses once instead of probing them per request.
const std::vector<std::string>& Fill() {
  static const std::vector<std::string> fill = {
      "UPDATE RSO SET ZORVA_RESUELTO = 1 WHERE ZORVA_RESUELTO <> 1 AND EXISTS (SELECT 1 FROM RSOS "
      "WHERE RSOS.INDDEFINTIVA = 1 AND RSOS.CODACCIDENTE = RSO.CODACCIDENTE)",
      "UPDATE RSO SET ZORVA_RESUELTO = 0 WHERE ZORVA_RESUELTO <> 0 AND NOT EXISTS (SELECT 1 FROM "
      "RSOS WHERE RSOS.INDDEFINTIVA = 1 AND RSOS.CODACCIDENTE = RSO.CODACCIDENTE)"};
  return fill;
}

std::vector<std::string> UnsolvedIndexes() {
  std::vector<std::string> statements;
  for (const auto& [name, expressions] : kUnsolvedIndexes) {
    statements.push_back(std::string{"CREATE INDEX IF NOT EXISTS "} + name + " ON RSO (" +
                         expressions + ") WHERE ZORVA_RESUELTO = 0");
  }
  return statements;
}

// --- SQLite ---

constexpr const char* kSqliteTriggerNames[] = {"RSOS_RESUELTO_AI", "RSOS_RESUELTO_AU",
                                               "RSOS_RESUELTO_AD", "RSO_RESUELTO_AI",
                                               "RSO_RESUELTO_AU"};

// A request's mark is renewed at every write of its responses (a renewal
// that changes nothing writes nothing), and when the request is inserted,
// renumbered or its mark is written (a writer that sets it by hand gets it
// right again). A trigger's NEW and OLD values carry no column affinity, so
// a test of their state there would not read as the clause reads the
// column; the renewal's own subquery does. SQLite runs one writer at a
// time, so each renewal sees every response there is.
std::vector<std::string> SqliteTriggers() {
  const auto trigger = [](const std::string& name, const std::string& when,
                          const std::string& body) {
    return "CREATE TRIGGER " + name + " AFTER " + when + " FOR EACH ROW " + body;
  };
  return {
      trigger("RSOS_RESUELTO_AI", "INSERT ON RSOS",
              "BEGIN " + Renewal("NEW.CODACCIDENTE") + " END"),
      trigger("RSOS_RESUELTO_AU", "UPDATE OF CODACCIDENTE, INDDEFINTIVA ON RSOS",
              "BEGIN " + Renewal("OLD.CODACCIDENTE") + " " + Renewal("NEW.CODACCIDENTE") + " END"),
      trigger("RSOS_RESUELTO_AD", "DELETE ON RSOS",
              "BEGIN " + Renewal("OLD.CODACCIDENTE") + " END"),
      trigger("RSO_RESUELTO_AI", "INSERT ON RSO", "BEGIN " + Renewal("NEW.CODACCIDENTE") + " END"),
      trigger("RSO_RESUELTO_AU", "UPDATE OF CODACCIDENTE, ZORVA_RESUELTO ON RSO",
              "WHEN OLD.CODACCIDENTE <> NEW.CODACCIDENTE OR OLD.ZORVA_RESUELTO <> "
              "NEW.ZORVA_RESUELTO BEGIN " +
                  Renewal("NEW.CODACCIDENTE") + " END"),
  };
}

// --- PostgreSQL ---

constexpr const char* kPgTriggers[][2] = {{"RSOS_RESUELTO_I", "RSOS"}, {"RSOS_RESUELTO_U", "RSOS"},
                                          {"RSOS_RESUELTO_D", "RSOS"}, {"RSOS_RESUELTO_T", "RSOS"},
                                          {"RSO_RESUELTO_I", "RSO"},   {"RSO_RESUELTO_U", "RSO"}};

// Only writes of a response that is, or was, in state 1 renew (the test of
// NEW and OLD uses the same operator as the clause). Writers run side by
// side, each seeing only what was committed when its statement began. The renewals of one request
// take turns on its row, and each statement of a PL/pgSQL function sees what was committed before
// it, so the last renewal sees every response. A response of a request not (yet) visible waits for
// every writer of requests instead: one inserting that request then renews it after, or its own
// insert sees the response.
std::vector<std::string> PgTriggers() {
  return {
      "CREATE OR REPLACE FUNCTION ZORVA_RESUELTO_RENOVAR(numero integer) RETURNS void "
      "LANGUAGE plpgsql AS $$ BEGIN "
      "PERFORM 1 FROM RSO WHERE CODACCIDENTE = numero FOR NO KEY UPDATE; "
      "IF NOT FOUND THEN LOCK TABLE RSO IN SHARE MODE; END IF; " +
          Renewal("numero") + " END $$",
      "CREATE OR REPLACE FUNCTION ZORVA_RESUELTO_RESPUESTA() RETURNS trigger LANGUAGE plpgsql AS "
      "$$ BEGIN "
      "IF TG_OP <> 'INSERT' THEN PERFORM ZORVA_RESUELTO_RENOVAR(OLD.CODACCIDENTE); END IF; "
      "IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.CODACCIDENTE <> OLD.CODACCIDENTE) THEN "
      "PERFORM ZORVA_RESUELTO_RENOVAR(NEW.CODACCIDENTE); END IF; "
      "RETURN NULL; END $$",
      // TRUNCATE runs no row triggers.
      "CREATE OR REPLACE FUNCTION ZORVA_RESUELTO_VACIADO() RETURNS trigger LANGUAGE plpgsql AS $$ "
      "BEGIN UPDATE RSO SET ZORVA_RESUELTO = 0 WHERE ZORVA_RESUELTO <> 0; RETURN NULL; END $$",
      "CREATE OR REPLACE FUNCTION ZORVA_RESUELTO_REQUERIMIENTO() RETURNS trigger LANGUAGE plpgsql "
      "AS $$ BEGIN NEW.ZORVA_RESUELTO := " +
          SolvedOf("NEW.CODACCIDENTE") + "; RETURN NEW; END $$",
      "CREATE TRIGGER RSOS_RESUELTO_I AFTER INSERT ON RSOS FOR EACH ROW "
      "WHEN (NEW.INDDEFINTIVA = 1) EXECUTE FUNCTION ZORVA_RESUELTO_RESPUESTA()",
      "CREATE TRIGGER RSOS_RESUELTO_U AFTER UPDATE OF CODACCIDENTE, INDDEFINTIVA ON RSOS "
      "FOR EACH ROW WHEN (OLD.INDDEFINTIVA = 1 OR NEW.INDDEFINTIVA = 1) "
      "EXECUTE FUNCTION ZORVA_RESUELTO_RESPUESTA()",
      "CREATE TRIGGER RSOS_RESUELTO_D AFTER DELETE ON RSOS FOR EACH ROW "
      "WHEN (OLD.INDDEFINTIVA = 1) EXECUTE FUNCTION ZORVA_RESUELTO_RESPUESTA()",
      "CREATE TRIGGER RSOS_RESUELTO_T AFTER TRUNCATE ON RSOS FOR EACH STATEMENT "
      "EXECUTE FUNCTION ZORVA_RESUELTO_VACIADO()",
      "CREATE TRIGGER RSO_RESUELTO_I BEFORE INSERT ON RSO FOR EACH ROW "
      "EXECUTE FUNCTION ZORVA_RESUELTO_REQUERIMIENTO()",
      "CREATE TRIGGER RSO_RESUELTO_U BEFORE UPDATE OF CODACCIDENTE, ZORVA_RESUELTO ON RSO "
      "FOR EACH ROW WHEN (OLD.CODACCIDENTE <> NEW.CODACCIDENTE OR "
      "OLD.ZORVA_RESUELTO <> NEW.ZORVA_RESUELTO) EXECUTE FUNCTION ZORVA_RESUELTO_REQUERIMIENTO()",
  };
}

std::vector<std::string> DropTriggers(Engine engine) {
  std::vector<std::string> statements;
  if (engine == Engine::kSqlite) {
    for (const char* name : kSqliteTriggerNames) {
      statements.push_back(std::string{"DROP TRIGGER IF EXISTS "} + name);
    }
  } else {
    for (const auto& [name, table] : kPgTriggers) {
      statements.push_back(std::string{"DROP TRIGGER IF EXISTS "} + name + " ON " + table);
    }
  }
  return statements;
}

constexpr std::string_view kStep = "marca de requerimientos resueltos";

bool Fail(sqldb::Connection& connection, std::string& message) {
  return FailStep(connection, kStep, message);
}

bool RunAll(sqldb::Connection& connection, const std::vector<std::string>& statements,
            std::string& message) {
  return RunStep(connection, statements, kStep, message);
}

// What the database has of the mark.
struct MarkState {
  bool column = false;
  bool complete = false;  // the column, every trigger and the index
};

bool ReadState(sqldb::Connection& connection, MarkState& state, std::string& message) {
  const bool sqlite = connection.engine() == Engine::kSqlite;
  auto statement = connection.prepare(
      sqlite ? "SELECT (SELECT COUNT(*) FROM pragma_table_info('RSO') WHERE upper(name) = "
               "'ZORVA_RESUELTO'), (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND "
               "name LIKE 'RSO%\\_RESUELTO\\_%' ESCAPE '\\'), (SELECT COUNT(*) FROM sqlite_master "
               "WHERE type = 'index' AND upper(name) IN ('RSO_ABIERTOS', 'RSO_REVISOR_ABIERTOS'))"
             : "SELECT (SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = "
               "current_schema() AND table_name = 'rso' AND column_name = 'zorva_resuelto'), "
               "(SELECT COUNT(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
               "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = "
               "current_schema()) AND t.tgname LIKE 'rso%\\_resuelto\\_%' ESCAPE '\\'), "
               "(SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND "
               "indexname IN ('rso_abiertos', 'rso_revisor_abiertos'))");
  if (!statement || statement->step() != sqldb::StepResult::kRow) {
    return Fail(connection, message);
  }
  const auto triggers =
      static_cast<int64_t>(sqlite ? std::size(kSqliteTriggerNames) : std::size(kPgTriggers));
  state.column = statement->column_int(0) == 1;
  state.complete = state.column && statement->column_int(1) == triggers &&
                   statement->column_int(2) == static_cast<int64_t>(std::size(kUnsolvedIndexes));
  return true;
}

}  // namespace

bool KeepSolvedMark(sqldb::Connection& connection, std::string& message,
                    const std::function<void(std::string_view step)>& tell, Marks marks) {
  message.clear();
  MarkState state;
  if (!ReadState(connection, state, message)) {
    return false;
  }
  if (state.complete) {
    return true;
  }
  sqldb::Transaction transaction{connection, sqldb::TxMode::kWrite};
  if (!transaction.ok()) {
    return Fail(connection, message);
  }
  const bool postgres = connection.engine() == Engine::kPostgres;
  if (postgres && !connection.execute("SELECT pg_advisory_xact_lock(" +
                                      std::to_string(kSolvedMarkLock) + ")")) {
    return Fail(connection, message);
  }
  // Another program may have built it while this one waited for the lock.
  if (!ReadState(connection, state, message)) {
    return false;
  }
  if (state.complete) {
    return true;
  }
  if (tell) {
    tell("Marcando los requerimientos resueltos…");
  }
  std::vector<std::string> statements;
  // No one else writes requests or responses until the triggers are in
  // place (SQLite's write transaction already keeps every other writer out).
  if (postgres) {
    statements.push_back("LOCK TABLE RSO, RSOS IN SHARE ROW EXCLUSIVE MODE");
  }
  for (std::string& sql : DropTriggers(connection.engine())) {
    statements.push_back(std::move(sql));
  }
  if (!state.column && postgres) {
    // The requests already there start as solved, as nearly all are: the
    // value is kept once for them all, and the fill then writes only the
    // unsolved ones (a million rows written would take a minute).
    statements.push_back("ALTER TABLE RSO ADD COLUMN ZORVA_RESUELTO smallint NOT NULL DEFAULT 1");
    statements.push_back("ALTER TABLE RSO ALTER COLUMN ZORVA_RESUELTO SET DEFAULT 0");
  } else if (!state.column) {
    statements.push_back("ALTER TABLE RSO ADD COLUMN ZORVA_RESUELTO INTEGER NOT NULL DEFAULT 0");
  }
  // Before the triggers, which would renew each mark the fill writes again.
  if (marks == Marks::kWorkOut) {
    for (const std::string& sql : Fill()) {
      statements.push_back(sql);
    }
  }
  for (const std::string& sql : postgres ? PgTriggers() : SqliteTriggers()) {
    statements.push_back(sql);
  }
  for (std::string& sql : UnsolvedIndexes()) {
    statements.push_back(std::move(sql));
  }
  // This year's requests are mostly unsolved, the old ones nearly all
  // solved: PostgreSQL, taking the year and the mark as independent, would
  // expect a few hundred unsolved requests of this year where there are
  // thousands, and would read and sort them all for a page instead of
  // walking their index (14 ms instead of 0.2 ms at a million requests,
  // once their rows were rewritten).
  if (postgres) {
    statements.push_back(
        "CREATE STATISTICS IF NOT EXISTS RSO_RESUELTO_ANO (mcv) ON (YEAR(FECHACCIDENTE)), "
        "ZORVA_RESUELTO FROM RSO");
  }
  if (!RunAll(connection, statements, message)) {
    return false;
  }
  if (!transaction.commit()) {
    return Fail(connection, message);
  }
  return true;
}

bool DropSolvedMark(sqldb::Connection& connection, std::string& message) {
  message.clear();
  std::vector<std::string> statements = DropTriggers(connection.engine());
  for (const auto& [name, expressions] : kUnsolvedIndexes) {
    statements.push_back(std::string{"DROP INDEX IF EXISTS "} + name);
  }
  sqldb::Transaction transaction{connection, sqldb::TxMode::kWrite};
  if (!transaction.ok() || !RunAll(connection, statements, message)) {
    return transaction.ok() ? false : Fail(connection, message);
  }
  return transaction.commit() || Fail(connection, message);
}

}  // namespace kd70
