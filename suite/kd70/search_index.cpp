#include "suite/kd70/search_index.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/sql/parallel_statements.h"
#include "suite/kd70/schema_step.h"
#include "suite/kd70/search_queue.h"

namespace kd70 {
namespace {

using sqldb::Engine;

// Programs starting together on one database build the index once.
constexpr int64_t kSearchIndexLock = 0x5A4F525642;
constexpr int64_t kFillBatch = 50'000;
// PostgreSQL fills its index on this many sessions at once, then builds the
// word index and the key beside each other.
constexpr int kPgSessions = 6;

// What one request is found by. A response's text goes to PRIVADO when the
// response is private, to PUBLICO otherwise.
constexpr const char* kSqliteTextView =
    "CREATE VIEW RSO_BUSQUEDA_TEXTO AS SELECT R.CODACCIDENTE AS CODACCIDENTE, "
    "R.DESCRIPCION || ' ' || R.CODDOCTO || ' ' || "
    "COALESCE((SELECT P.RAZONSOCIAL FROM PRO P WHERE P.IDTERCERO = R.IDTERCERO), '') || ' ' || "
    "COALESCE((SELECT C.NOMBRE FROM PROT C WHERE C.IDTERCERO = R.IDTERCERO "
    "AND C.IDCONTACTO = R.IDCONTACTO), '') || ' ' || "
    "COALESCE((SELECT group_concat(S.CONCLUSION || ' ' || S.CODDOCTO, ' ') FROM RSOS S "
    "WHERE S.CODACCIDENTE = R.CODACCIDENTE AND S.PRIVADO <> 1), '') AS PUBLICO, "
    "COALESCE((SELECT group_concat(S.CONCLUSION || ' ' || S.CODDOCTO, ' ') FROM RSOS S "
    "WHERE S.CODACCIDENTE = R.CODACCIDENTE AND S.PRIVADO = 1), '') AS PRIVADO FROM RSO R";

// --- SQLite ---

constexpr const char* kSqliteFill =
    "INSERT INTO RSO_BUSQUEDA (rowid, PUBLICO, PRIVADO) SELECT CODACCIDENTE, PUBLICO, PRIVADO "
    "FROM RSO_BUSQUEDA_TEXTO WHERE CODACCIDENTE BETWEEN ? AND ?";

// FTS5 settings: "hashsize" is how much it gathers in memory before writing a
// segment, "automerge" how many segments of one level it waits for before
// merging them into one.
std::string SqliteSetting(const std::string& name, int64_t value) {
  return "INSERT INTO RSO_BUSQUEDA (RSO_BUSQUEDA, rank) VALUES ('" + name + "', " +
         std::to_string(value) + ")";
}

constexpr int64_t kSqliteMergedLevel = 16;

// The fill gathers 64 MB before each segment instead of 1 MB, so it writes
// few large segments and merges little.
std::vector<std::string> SqliteTable() {
  return {
      "CREATE VIRTUAL TABLE RSO_BUSQUEDA USING fts5(PUBLICO, PRIVADO, "
      "tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3 4 5 6 7 8')",
      SqliteSetting("hashsize", 64 << 20), kSqliteTextView};
}

// Every save writes a small segment of its own, and merging a level rewrites
// every segment on it. Left as the fill leaves them, the fill's large
// segments share levels with the small ones and are rewritten again and
// again: at a million requests a save then cost ten times one without the
// index. So the fill ends as one segment, and a level is merged when it holds
// 16 segments rather than 4, which leaves that segment alone far longer.
std::vector<std::string> SqliteAfterFill() {
  return {"INSERT INTO RSO_BUSQUEDA (RSO_BUSQUEDA) VALUES ('optimize')",
          SqliteSetting("hashsize", 1 << 20), SqliteSetting("automerge", kSqliteMergedLevel)};
}

// The requests `numbers` selects wait for their entry (search_queue.h).
std::string SqliteEnqueue(const std::string& numbers) {
  return "INSERT OR IGNORE INTO RSO_BUSQUEDA_PENDIENTE (CODACCIDENTE) " + numbers + ";";
}

std::string SqliteEnqueueValues(const std::string& numbers) {
  return SqliteEnqueue("VALUES " + numbers);
}

// Every change a request is found by queues the request; a client's or
// contact's queues the requests that name it, on a delete too.
std::vector<std::string> SqliteTriggers() {
  const std::string request_columns = "CODACCIDENTE, DESCRIPCION, CODDOCTO, IDTERCERO, IDCONTACTO";
  const std::string response_columns = "CODACCIDENTE, CONCLUSION, CODDOCTO, PRIVADO";
  const auto trigger = [](const std::string& name, const std::string& when,
                          const std::string& body) {
    return "CREATE TRIGGER " + name + " AFTER " + when + " FOR EACH ROW BEGIN " + body + " END";
  };
  const std::string clients = "SELECT CODACCIDENTE FROM RSO WHERE IDTERCERO IN ";
  const std::string contacts =
      "SELECT CODACCIDENTE FROM RSO WHERE (IDTERCERO = OLD.IDTERCERO AND IDCONTACTO = "
      "OLD.IDCONTACTO) OR (IDTERCERO = NEW.IDTERCERO AND IDCONTACTO = NEW.IDCONTACTO)";
  return {
      "CREATE TABLE IF NOT EXISTS RSO_BUSQUEDA_PENDIENTE (CODACCIDENTE INTEGER PRIMARY KEY)",
      trigger("RSO_BUSQUEDA_AI", "INSERT ON RSO", SqliteEnqueueValues("(NEW.CODACCIDENTE)")),
      trigger("RSO_BUSQUEDA_AU", "UPDATE OF " + request_columns + " ON RSO",
              SqliteEnqueueValues("(OLD.CODACCIDENTE), (NEW.CODACCIDENTE)")),
      trigger("RSO_BUSQUEDA_AD", "DELETE ON RSO", SqliteEnqueueValues("(OLD.CODACCIDENTE)")),
      trigger("RSOS_BUSQUEDA_AI", "INSERT ON RSOS", SqliteEnqueueValues("(NEW.CODACCIDENTE)")),
      trigger("RSOS_BUSQUEDA_AU", "UPDATE OF " + response_columns + " ON RSOS",
              SqliteEnqueueValues("(OLD.CODACCIDENTE), (NEW.CODACCIDENTE)")),
      trigger("RSOS_BUSQUEDA_AD", "DELETE ON RSOS", SqliteEnqueueValues("(OLD.CODACCIDENTE)")),
      trigger("PRO_BUSQUEDA_AI", "INSERT ON PRO", SqliteEnqueue(clients + "(NEW.IDTERCERO)")),
      trigger("PRO_BUSQUEDA_AU", "UPDATE OF IDTERCERO, RAZONSOCIAL ON PRO",
              SqliteEnqueue(clients + "(OLD.IDTERCERO, NEW.IDTERCERO)")),
      trigger("PRO_BUSQUEDA_AD", "DELETE ON PRO", SqliteEnqueue(clients + "(OLD.IDTERCERO)")),
      trigger("PROT_BUSQUEDA_AI", "INSERT ON PROT",
              SqliteEnqueue("SELECT CODACCIDENTE FROM RSO WHERE IDTERCERO = NEW.IDTERCERO AND "
                            "IDCONTACTO = NEW.IDCONTACTO")),
      trigger("PROT_BUSQUEDA_AU", "UPDATE OF IDTERCERO, IDCONTACTO, NOMBRE ON PROT",
              SqliteEnqueue(contacts)),
      trigger("PROT_BUSQUEDA_AD", "DELETE ON PROT",
              SqliteEnqueue("SELECT CODACCIDENTE FROM RSO WHERE IDTERCERO = OLD.IDTERCERO AND "
                            "IDCONTACTO = OLD.IDCONTACTO")),
  };
}

constexpr const char* kSqliteTriggerNames[] = {
    "RSO_BUSQUEDA_AI",  "RSO_BUSQUEDA_AU",  "RSO_BUSQUEDA_AD",  "RSOS_BUSQUEDA_AI",
    "RSOS_BUSQUEDA_AU", "RSOS_BUSQUEDA_AD", "PRO_BUSQUEDA_AI",  "PRO_BUSQUEDA_AU",
    "PRO_BUSQUEDA_AD",  "PROT_BUSQUEDA_AI", "PROT_BUSQUEDA_AU", "PROT_BUSQUEDA_AD"};

// --- PostgreSQL ---

// The unaccent dictionary comes from the contrib extension, made in the
// schema "public" when the database has it (per-desk schemas then share one);
// the configuration lives in the desk's own schema.
constexpr const char* kPgConfiguration = R"($$
DECLARE home name;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'unaccent') THEN
    IF EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'public') THEN
      CREATE EXTENSION unaccent SCHEMA public;
    ELSE
      CREATE EXTENSION unaccent;
    END IF;
  END IF;
  SELECT n.nspname INTO home FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace
    WHERE e.extname = 'unaccent';
  IF NOT EXISTS (
      SELECT 1 FROM pg_ts_config WHERE cfgname = 'zorva_es'
        AND cfgnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())) THEN
    CREATE TEXT SEARCH CONFIGURATION zorva_es (COPY = pg_catalog.simple);
    EXECUTE format('ALTER TEXT SEARCH CONFIGURATION zorva_es ALTER MAPPING FOR asciiword, '
                   'asciihword, hword_asciipart, word, hword, hword_part, numword, numhword, '
                   'hword_numpart WITH %I.unaccent, simple', home);
  END IF;
END
$$)";

// The index rows of `texts` (columns N, PUB, PRIV), each request's words
// worked out once.
std::string PgEntries(const std::string& texts) {
  return "SELECT N, PUB, PRIV, V, CASE WHEN PRIV = '' THEN V ELSE V || ZORVA_PALABRAS(PRIV) END "
         "FROM (SELECT N, PUB, PRIV, ZORVA_PALABRAS(PUB) AS V FROM (" +
         texts + ") T OFFSET 0) U";
}

// What the requests `where` selects are found by (columns N, PUB, PRIV): a
// response's text goes to PRIV when the response is private. `responses` is
// joined as S with the columns PUB and PRIV.
std::string PgTexts(const std::string& responses, const std::string& where) {
  return "SELECT R.CODACCIDENTE AS N, R.DESCRIPCION || ' ' || R.CODDOCTO || ' ' || "
         "COALESCE(P.RAZONSOCIAL, '') || ' ' || COALESCE(C.NOMBRE, '') || ' ' || "
         "COALESCE(S.PUB, '') AS PUB, COALESCE(S.PRIV, '') AS PRIV FROM RSO R "
         "LEFT JOIN PRO P ON P.IDTERCERO = R.IDTERCERO "
         "LEFT JOIN PROT C ON C.IDTERCERO = R.IDTERCERO AND C.IDCONTACTO = R.IDCONTACTO "
         "LEFT JOIN " +
         responses + " WHERE " + where;
}

// One request's responses, read once in their order through the index on
// (CODACCIDENTE, CNS): nothing to sort.
constexpr const char* kPgOwnResponses =
    "LATERAL (SELECT string_agg(X.T, ' ') FILTER (WHERE X.PRIVADO <> 1) AS PUB, "
    "string_agg(X.T, ' ') FILTER (WHERE X.PRIVADO = 1) AS PRIV FROM (SELECT CONCLUSION || ' ' "
    "|| CODDOCTO AS T, PRIVADO FROM RSOS WHERE CODACCIDENTE = R.CODACCIDENTE ORDER BY CNS) X) S "
    "ON true";

// Marks an index made as this one makes it; one without the mark is made anew.
constexpr const char* kPgMark = "Índice de búsqueda del Soporte, versión 2";

// What the fill's sessions need, committed before they start.
std::vector<std::string> PgTable() {
  return {
      std::string{"DO "} + kPgConfiguration,
      // Only letters and digits reach the parser, so words split where
      // SQLite's tokenizer splits them (an address "ana@x.com" is three words).
      "CREATE OR REPLACE FUNCTION ZORVA_PALABRAS(t text) RETURNS tsvector LANGUAGE sql IMMUTABLE "
      "AS $$ SELECT to_tsvector('zorva_es', regexp_replace(t, '[^[:alnum:]]+', ' ', 'g')) $$",
      // Filled by other sessions, so made and committed before them; it
      // becomes RSO_BUSQUEDA only when it is whole (PgSwap).
      "DROP TABLE IF EXISTS RSO_BUSQUEDA_OBRA",
      "CREATE TABLE RSO_BUSQUEDA_OBRA (CODACCIDENTE integer NOT NULL, PUBLICO text NOT NULL, "
      "PRIVADO text NOT NULL, VEC_PUBLICO tsvector NOT NULL, VEC_TODO tsvector NOT NULL)",
  };
}

// The entries of every request `where` selects, written anew (columns in
// the index's order).
std::string PgEntriesOf(const std::string& where) {
  return PgEntries(PgTexts(kPgOwnResponses, where));
}

// Takes up to `most` queued requests off the queue and renews their entries,
// returning how many it took; a request that is gone loses its entry. The
// queue's rows that a writer holds (its transaction has just queued the
// request again, uncommitted) are left for the next drain, so a drain never
// waits for a writer nor takes a change it cannot see yet. Each statement of
// the function reads what is committed when it starts: the entries are
// worked out after the requests were taken off the queue, so a writer that
// queued one of them before the taking is read whole.
std::vector<std::string> PgDrain() {
  return {
      "CREATE OR REPLACE FUNCTION ZORVA_BUSQUEDA_VACIAR(most integer) RETURNS integer "
      "LANGUAGE plpgsql AS $$ DECLARE numeros integer[]; BEGIN "
      "WITH T AS (DELETE FROM RSO_BUSQUEDA_PENDIENTE WHERE CODACCIDENTE IN (SELECT CODACCIDENTE "
      "FROM RSO_BUSQUEDA_PENDIENTE ORDER BY CODACCIDENTE LIMIT most FOR UPDATE SKIP LOCKED) "
      "RETURNING CODACCIDENTE) SELECT array_agg(CODACCIDENTE) INTO numeros FROM T; "
      "IF numeros IS NULL THEN RETURN 0; END IF; "
      "INSERT INTO RSO_BUSQUEDA " +
          PgEntriesOf("R.CODACCIDENTE = ANY (numeros)") +
          " ON CONFLICT (CODACCIDENTE) DO UPDATE SET PUBLICO = EXCLUDED.PUBLICO, "
          "PRIVADO = EXCLUDED.PRIVADO, VEC_PUBLICO = EXCLUDED.VEC_PUBLICO, "
          "VEC_TODO = EXCLUDED.VEC_TODO; "
          "DELETE FROM RSO_BUSQUEDA B WHERE B.CODACCIDENTE = ANY (numeros) AND NOT EXISTS "
          "(SELECT 1 FROM RSO R WHERE R.CODACCIDENTE = B.CODACCIDENTE); "
          "RETURN cardinality(numeros); END $$",
  };
}

// A whole range of requests at once: the responses' texts gathered by one
// grouping instead of a look-up per request.
// `from` and `to` are numbers this program worked out (the fill runs on
// sessions of its own, which take statements without parameters).
std::string PgFill(int64_t from, int64_t to) {
  const std::string range =
      "CODACCIDENTE BETWEEN " + std::to_string(from) + " AND " + std::to_string(to);
  return "INSERT INTO RSO_BUSQUEDA_OBRA " +
         PgEntries(PgTexts("(SELECT CODACCIDENTE, "
                           "string_agg(CONCLUSION || ' ' || CODDOCTO, ' ' ORDER BY CNS) FILTER "
                           "(WHERE PRIVADO <> 1) "
                           "AS PUB, "
                           "string_agg(CONCLUSION || ' ' || CODDOCTO, ' ' ORDER BY CNS) FILTER "
                           "(WHERE PRIVADO = 1) "
                           "AS PRIV FROM RSOS WHERE " +
                               range +
                               " GROUP BY CODACCIDENTE) S ON S.CODACCIDENTE = R.CODACCIDENTE",
                           "R." + range));
}

// The fill's sessions: memory to gather each range's responses, no
// compiling of their statements.
constexpr const char* kPgFillSettings = "SET jit = off; SET work_mem = '256MB'";

// The drains write their batches' words straight into the word index. With
// GIN's list of entries waiting to be merged (its default) a drain cost a
// third as much, but every search through the index reads that whole list
// until it is merged (it grows to 4 MB): the drains run off the user's path,
// the searches on it.
constexpr const char* kPgDirectWords =
    "ALTER INDEX IF EXISTS RSO_BUSQUEDA_TODO SET (fastupdate = off)";

// The word index and the key, built on the whole table beside each other
// (PostgreSQL 15 builds a GIN index on one process). More memory for the
// GIN build's gathered entries made it slower here (1 GB: 23-28 s at a
// million requests, 64 MB: 19-21 s).
std::vector<std::string> PgIndexes() {
  return {
      "CREATE INDEX RSO_BUSQUEDA_OBRA_TODO ON RSO_BUSQUEDA_OBRA USING gin (VEC_TODO) "
      "WITH (fastupdate = off)",
      "CREATE UNIQUE INDEX RSO_BUSQUEDA_OBRA_CLAVE ON RSO_BUSQUEDA_OBRA (CODACCIDENTE)"};
}

constexpr const char* kPgIndexSettings =
    "SET jit = off; SET maintenance_work_mem = '64MB'; SET max_parallel_maintenance_workers = 2";

// How far the slower of the two builds has read the table, in blocks.
constexpr const char* kPgIndexProgress =
    "SELECT COALESCE(MIN(blocks_done), 0), COALESCE(MAX(blocks_total), 0) FROM "
    "pg_stat_progress_create_index WHERE relid = to_regclass('rso_busqueda_obra')";

// The whole table takes the index's name, with the names the index had.
// The search reads the statistics of the index's words to choose how to
// find its candidates.
std::vector<std::string> PgSwap() {
  return {"ALTER TABLE RSO_BUSQUEDA_OBRA RENAME TO RSO_BUSQUEDA",
          "ALTER TABLE RSO_BUSQUEDA ADD CONSTRAINT RSO_BUSQUEDA_PKEY PRIMARY KEY USING INDEX "
          "RSO_BUSQUEDA_OBRA_CLAVE",
          "ALTER INDEX RSO_BUSQUEDA_OBRA_TODO RENAME TO RSO_BUSQUEDA_TODO",
          // A search reads a few thousand rows at most: starting parallel
          // workers for it would cost more than the reading.
          "ALTER TABLE RSO_BUSQUEDA SET (parallel_workers = 0)",
          std::string{"COMMENT ON TABLE RSO_BUSQUEDA IS '"} + kPgMark + "'",
          "ANALYZE RSO_BUSQUEDA"};
}

// A request queued: the row is written (or rewritten) by the writer's
// transaction, whose lock on it keeps a drain from taking it before the
// change is committed.
std::string PgEnqueue(const std::string& numbers) {
  return "INSERT INTO RSO_BUSQUEDA_PENDIENTE (CODACCIDENTE) " + numbers +
         " ON CONFLICT (CODACCIDENTE) DO UPDATE SET CODACCIDENTE = EXCLUDED.CODACCIDENTE; ";
}

// Every change a request is found by queues the request; a client's or
// contact's queues the requests that name it, on a delete too.
std::vector<std::string> PgTriggers() {
  const auto function = [](const std::string& name, const std::string& body) {
    return "CREATE OR REPLACE FUNCTION " + name +
           "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " + body + "RETURN NULL; END $$";
  };
  const auto trigger = [](const std::string& table, const std::string& columns,
                          const std::string& function_name) {
    return "CREATE TRIGGER " + table + "_BUSQUEDA AFTER INSERT OR DELETE OR UPDATE OF " + columns +
           " ON " + table + " FOR EACH ROW EXECUTE FUNCTION " + function_name + "()";
  };
  return {
      "CREATE TABLE IF NOT EXISTS RSO_BUSQUEDA_PENDIENTE (CODACCIDENTE integer PRIMARY KEY)",
      // Requests and responses both name their request; the one it named
      // before is queued only when that is another.
      function("ZORVA_BUSQUEDA_FILA",
               "IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND OLD.CODACCIDENTE <> "
               "NEW.CODACCIDENTE) THEN " +
                   PgEnqueue("VALUES (OLD.CODACCIDENTE)") + "END IF; IF TG_OP <> 'DELETE' THEN " +
                   PgEnqueue("VALUES (NEW.CODACCIDENTE)") + "END IF; "),
      function("ZORVA_BUSQUEDA_CLIENTE",
               "IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND OLD.IDTERCERO <> NEW.IDTERCERO) "
               "THEN " +
                   PgEnqueue("SELECT CODACCIDENTE FROM RSO WHERE IDTERCERO = OLD.IDTERCERO") +
                   "END IF; IF TG_OP <> 'DELETE' THEN " +
                   PgEnqueue("SELECT CODACCIDENTE FROM RSO WHERE IDTERCERO = NEW.IDTERCERO") +
                   "END IF; "),
      function("ZORVA_BUSQUEDA_CONTACTO",
               "IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND (OLD.IDTERCERO <> NEW.IDTERCERO "
               "OR OLD.IDCONTACTO <> NEW.IDCONTACTO)) THEN " +
                   PgEnqueue("SELECT CODACCIDENTE FROM RSO WHERE IDTERCERO = OLD.IDTERCERO AND "
                             "IDCONTACTO = OLD.IDCONTACTO") +
                   "END IF; IF TG_OP <> 'DELETE' THEN " +
                   PgEnqueue("SELECT CODACCIDENTE FROM RSO WHERE IDTERCERO = NEW.IDTERCERO AND "
                             "IDCONTACTO = NEW.IDCONTACTO") +
                   "END IF; "),
      trigger("RSO", "CODACCIDENTE, DESCRIPCION, CODDOCTO, IDTERCERO, IDCONTACTO",
              "ZORVA_BUSQUEDA_FILA"),
      trigger("RSOS", "CODACCIDENTE, CONCLUSION, CODDOCTO, PRIVADO", "ZORVA_BUSQUEDA_FILA"),
      trigger("PRO", "IDTERCERO, RAZONSOCIAL", "ZORVA_BUSQUEDA_CLIENTE"),
      trigger("PROT", "IDTERCERO, IDCONTACTO, NOMBRE", "ZORVA_BUSQUEDA_CONTACTO"),
  };
}

constexpr std::string_view kStep = "índice de búsqueda";

bool Fail(sqldb::Connection& connection, std::string& message) {
  return FailStep(connection, kStep, message);
}

bool RunAll(sqldb::Connection& connection, const std::vector<std::string>& statements,
            std::string& message) {
  return RunStep(connection, statements, kStep, message);
}

enum class IndexState { kMissing, kEarlier, kCurrent };

// SQLite's index is current when it merges as this build leaves it;
// PostgreSQL's when its table carries the mark.
bool ReadState(sqldb::Connection& connection, IndexState& state, std::string& message) {
  const bool sqlite = connection.engine() == Engine::kSqlite;
  auto present = connection.prepare(
      sqlite ? "SELECT COUNT(*), '' FROM sqlite_master WHERE name = 'RSO_BUSQUEDA'"
             : "SELECT COUNT(*), COALESCE(MAX(obj_description(oid, 'pg_class')), '') FROM "
               "pg_class WHERE relname = 'rso_busqueda' AND relnamespace = "
               "(SELECT oid FROM pg_namespace WHERE nspname = current_schema())");
  if (!present || present->step() != sqldb::StepResult::kRow) {
    return Fail(connection, message);
  }
  if (present->column_int(0) == 0) {
    state = IndexState::kMissing;
    return true;
  }
  if (!sqlite) {
    state = present->column_text(1) == kPgMark ? IndexState::kCurrent : IndexState::kEarlier;
    return true;
  }
  auto merged =
      connection.prepare("SELECT COUNT(*) FROM RSO_BUSQUEDA_config WHERE k = 'automerge' AND v = " +
                         std::to_string(kSqliteMergedLevel));
  if (!merged || merged->step() != sqldb::StepResult::kRow) {
    return Fail(connection, message);
  }
  state = merged->column_int(0) > 0 ? IndexState::kCurrent : IndexState::kEarlier;
  return true;
}

std::vector<std::string> TriggerDrops(Engine engine) {
  std::vector<std::string> statements;
  if (engine == Engine::kSqlite) {
    for (const char* name : kSqliteTriggerNames) {
      statements.push_back(std::string{"DROP TRIGGER IF EXISTS "} + name);
    }
  } else {
    for (const char* table : {"RSO", "RSOS", "PRO", "PROT"}) {
      statements.push_back(std::string{"DROP TRIGGER IF EXISTS "} + table + "_BUSQUEDA ON " +
                           table);
    }
  }
  return statements;
}

std::vector<std::string> DropStatements(Engine engine) {
  std::vector<std::string> statements = TriggerDrops(engine);
  statements.push_back("DROP VIEW IF EXISTS RSO_BUSQUEDA_TEXTO");
  statements.push_back("DROP TABLE IF EXISTS RSO_BUSQUEDA");
  statements.push_back("DROP TABLE IF EXISTS RSO_BUSQUEDA_PENDIENTE");
  return statements;
}

bool RequestRange(sqldb::Connection& connection, int64_t& low, int64_t& high, int64_t& count,
                  std::string& message) {
  auto statement = connection.prepare(
      "SELECT COALESCE(MIN(CODACCIDENTE), 0), COALESCE(MAX(CODACCIDENTE), 0), COUNT(*) FROM RSO");
  if (!statement || statement->step() != sqldb::StepResult::kRow) {
    return Fail(connection, message);
  }
  low = statement->column_int(0);
  high = statement->column_int(1);
  count = statement->column_int(2);
  return true;
}

// SQLite fills its index on its one writer, in the transaction of the build.
bool SqliteFill(sqldb::Connection& connection, std::string& message,
                const SearchIndexProgress& progress) {
  int64_t low = 0;
  int64_t high = 0;
  int64_t count = 0;
  if (!RequestRange(connection, low, high, count, message)) {
    return false;
  }
  auto fill = connection.prepare(kSqliteFill);
  if (!fill) {
    return Fail(connection, message);
  }
  int64_t done = 0;
  for (int64_t from = low; count > 0 && from <= high; from += kFillBatch) {
    fill->reset();
    fill->bind_int(1, from);
    fill->bind_int(2, std::min(from + kFillBatch - 1, high));
    if (fill->step() == sqldb::StepResult::kError) {
      message = std::string{kStep} + ": " + DescribeError(fill->error());
      return false;
    }
    done += fill->changes();
    if (progress) {
      progress(SearchIndexStage::kFill, std::min(done, count), count);
    }
  }
  return true;
}

bool BuildSqlite(sqldb::Connection& connection, std::string& message,
                 const SearchIndexProgress& progress) {
  sqldb::Transaction transaction{connection, sqldb::TxMode::kWrite};
  if (!transaction.ok()) {
    return Fail(connection, message);
  }
  // Another program may have built it while this one waited for the writer.
  IndexState state = IndexState::kMissing;
  if (!ReadState(connection, state, message)) {
    return false;
  }
  if (state == IndexState::kCurrent) {
    return true;
  }
  // An index made by an earlier version is made anew, in the same
  // transaction: a failure leaves the earlier one in place. Triggers left
  // without an index (a schema upgrade while a bulk load had dropped it) go
  // with it, and the new index starts with an empty queue.
  if (!RunAll(connection, DropStatements(Engine::kSqlite), message) ||
      !RunAll(connection, SqliteTable(), message) || !SqliteFill(connection, message, progress) ||
      !RunAll(connection, SqliteAfterFill(), message) ||
      !RunAll(connection, SqliteTriggers(), message)) {
    return false;
  }
  return transaction.commit() || Fail(connection, message);
}

// The fill's ranges of requests, one statement each, for the sessions to
// share out.
std::vector<std::string> PgFills(int64_t low, int64_t high, int64_t count) {
  std::vector<std::string> fills;
  for (int64_t from = low; count > 0 && from <= high; from += kFillBatch) {
    fills.push_back(PgFill(from, std::min(from + kFillBatch - 1, high)));
  }
  return fills;
}

bool RunOnSessions(std::vector<std::string> statements, const char* settings,
                   const sqldb::ParallelStatements::Done& done,
                   const sqldb::ParallelStatements::Waiting& waiting, std::string& message) {
  sqldb::ParallelStatements run{std::move(statements), kPgSessions};
  run.set_session_setup(settings);
  if (waiting) {
    run.set_waiting(waiting, std::chrono::milliseconds{250});
  }
  if (!run.Run(done, message)) {
    message = "índice de búsqueda: " + message;
    return false;
  }
  return true;
}

// The index is filled and indexed as a table of its own (RSO_BUSQUEDA_OBRA)
// on several sessions, each range committed as it ends, while this
// session's transaction keeps the desk's tables from changing (readers go
// on). That transaction then puts the whole table in place of the earlier
// index with its triggers: until it commits nobody sees the new index, and
// a build stopped before leaves only the work table, which the next build
// drops.
bool BuildPostgres(sqldb::Connection& connection, std::string& message,
                   const SearchIndexProgress& progress) {
  if (!RunAll(connection, PgTable(), message)) {
    return false;
  }
  sqldb::Transaction transaction{connection, sqldb::TxMode::kWrite};
  int64_t low = 0;
  int64_t high = 0;
  int64_t count = 0;
  if (!transaction.ok() || !connection.execute("LOCK TABLE RSO, RSOS, PRO, PROT IN SHARE MODE")) {
    return Fail(connection, message);
  }
  if (!RequestRange(connection, low, high, count, message)) {
    return false;
  }
  std::vector<std::string> fills = PgFills(low, high, count);
  // An empty desk's build is told nothing, as on SQLite.
  const SearchIndexProgress tell = count > 0 ? progress : SearchIndexProgress{};
  const auto filled = [&](int done, int total) {
    if (tell) {
      tell(SearchIndexStage::kFill, total > 0 ? count * done / total : count, count);
    }
  };
  int64_t blocks = 1;
  const auto indexing = [&] {
    if (!tell || !connection.execute("SELECT pg_stat_clear_snapshot()")) {
      return;
    }
    auto read = connection.prepare(kPgIndexProgress);
    if (read && read->step() == sqldb::StepResult::kRow && read->column_int(1) > 0) {
      blocks = read->column_int(1);
      tell(SearchIndexStage::kIndex, read->column_int(0), blocks);
    }
  };
  const auto indexed = [&](int done, int total) {
    if (tell && done == total) {
      tell(SearchIndexStage::kIndex, blocks, blocks);
    }
  };
  if (!RunOnSessions(std::move(fills), kPgFillSettings, filled, {}, message) ||
      !RunOnSessions(PgIndexes(), kPgIndexSettings, indexed, indexing, message)) {
    return false;
  }
  if (!RunAll(connection, DropStatements(Engine::kPostgres), message) ||
      !RunAll(connection, PgSwap(), message) || !RunAll(connection, PgDrain(), message) ||
      !RunAll(connection, PgTriggers(), message)) {
    return false;
  }
  return transaction.commit() || Fail(connection, message);
}

// Programs starting together on one database build the index once: the
// others wait for the lock, then find it built. Held by the session, since
// the build spans transactions.
class BuildLock {
 public:
  explicit BuildLock(sqldb::Connection& connection)
      : connection_(connection),
        held_(connection.execute("SELECT pg_advisory_lock(" + std::to_string(kSearchIndexLock) +
                                 ")")) {}
  ~BuildLock() {
    if (held_) {
      connection_.execute("SELECT pg_advisory_unlock(" + std::to_string(kSearchIndexLock) + ")");
    }
  }
  BuildLock(const BuildLock&) = delete;
  BuildLock& operator=(const BuildLock&) = delete;
  bool held() const { return held_; }

 private:
  sqldb::Connection& connection_;
  bool held_;
};

}  // namespace

std::string_view SearchIndexStageName(SearchIndexStage stage) {
  return stage == SearchIndexStage::kFill ? "índice de búsqueda" : "palabras del índice";
}

namespace {

bool BuildIndexIfDue(sqldb::Connection& connection, std::string& message,
                     const SearchIndexProgress& progress) {
  IndexState state = IndexState::kMissing;
  if (!ReadState(connection, state, message)) {
    return false;
  }
  if (state == IndexState::kCurrent) {
    return true;
  }
  if (connection.engine() == Engine::kSqlite) {
    return BuildSqlite(connection, message, progress);
  }
  const BuildLock lock{connection};
  if (!lock.held()) {
    return Fail(connection, message);
  }
  // Another program may have built it while this one waited for the lock.
  if (!ReadState(connection, state, message)) {
    return false;
  }
  if (state == IndexState::kCurrent) {
    return true;
  }
  if (BuildPostgres(connection, message, progress)) {
    return true;
  }
  connection.execute("DROP TABLE IF EXISTS RSO_BUSQUEDA_OBRA");
  return false;
}

}  // namespace

bool KeepSearchIndex(sqldb::Connection& connection, std::string& message,
                     const SearchIndexProgress& progress) {
  message.clear();
  return BuildIndexIfDue(connection, message, progress) &&
         DrainWholeSearchQueue(connection, message);
}

data::Migration SearchQueueMigration(int version) {
  std::vector<std::string> sqlite = TriggerDrops(Engine::kSqlite);
  for (std::string& statement : SqliteTriggers()) {
    sqlite.push_back(std::move(statement));
  }
  std::vector<std::string> postgres = TriggerDrops(Engine::kPostgres);
  for (std::vector<std::string> part : {PgTriggers(), PgDrain()}) {
    postgres.insert(postgres.end(), part.begin(), part.end());
  }
  postgres.push_back("DROP FUNCTION IF EXISTS ZORVA_BUSQUEDA_RENOVAR(integer)");
  postgres.push_back(kPgDirectWords);
  return {version, std::move(sqlite), std::move(postgres)};
}

std::string PgQueuedEntries(const std::string& among) {
  return "(SELECT * FROM (" +
         PgEntriesOf(
             "R.CODACCIDENTE = ANY (ARRAY(SELECT CODACCIDENTE FROM RSO_BUSQUEDA_PENDIENTE))" +
             (among.empty() ? "" : " AND " + among)) +
         ") E (CODACCIDENTE, PUBLICO, PRIVADO, VEC_PUBLICO, VEC_TODO))";
}

std::string PgCurrentSearchIndex(const std::string& among) {
  return "(SELECT CODACCIDENTE, PUBLICO, PRIVADO, VEC_PUBLICO, VEC_TODO FROM RSO_BUSQUEDA WHERE " +
         std::string{kPgStoredCurrent} + " UNION ALL SELECT * FROM " + PgQueuedEntries(among) +
         " Q)";
}

bool DropSearchIndex(sqldb::Connection& connection, std::string& message) {
  message.clear();
  sqldb::Transaction transaction{connection, sqldb::TxMode::kWrite};
  if (!transaction.ok() || !RunAll(connection, DropStatements(connection.engine()), message)) {
    return transaction.ok() ? false : Fail(connection, message);
  }
  return transaction.commit() || Fail(connection, message);
}

}  // namespace kd70
