/*
 * Turns a dictionary's tables into SQL for SQLite or PostgreSQL and brings a database up to the
 * dictionary's version. Small builders spell out columns, indexes and counters; table_ddl and
 * schema_ddl string them together in the order they depend on each other, support objects first.
 * ensure_schema reads the stored version inside one write transaction, then creates everything,
 * upgrades by migrations and additions, or leaves the database alone. The functions after it work
 * on tables that already exist: they drop, list and recreate indexes and raise counters to the
 * numbers found in the rows. Failures come back as false with the error filled in.
 */
#include "platform/data/schema.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/change_log.h"
#include "platform/data/names.h"

namespace data {

namespace {

using sqldb::Engine;

// Holds one row with the version of the schema; a database without this table counts as version 0.
constexpr const char* kVersionTable = "ZORVA_SCHEMA";
// The advisory lock that makes schema changes take turns on PostgreSQL.
constexpr std::int64_t kSchemaLock = 0x5A4F525641;
// SQLite only: one row per counter, with the value it has reached. PostgreSQL uses sequences
// instead.
constexpr const char* kCountersTable = "ZORVA_COUNTERS";

// The type and constraints of a column, used both in CREATE TABLE and in ALTER TABLE ADD COLUMN.
// The second use is why each NOT NULL type carries a default: without one, a column could not be
// added to a table that already has rows. Dates have neither, so a missing date is stored as NULL.
std::string column_type(const Field& field, Engine engine) {
  const bool pg = engine == Engine::kPostgres;
  switch (field.type()) {
    case FieldType::kInteger:
    case FieldType::kClock:
      return pg ? "integer NOT NULL DEFAULT 0" : "INTEGER NOT NULL DEFAULT 0";
    // PostgreSQL has no one-byte integer, so smallint is the narrowest that fits.
    case FieldType::kByte:
      return pg ? "smallint NOT NULL DEFAULT 0" : "INTEGER NOT NULL DEFAULT 0";
    case FieldType::kDate:
      // SQLite keeps the ISO text, which sorts in date order and YEAR() reads.
      return pg ? "date" : "TEXT";
    case FieldType::kDateTime:
      return pg ? "timestamp(2)" : "TEXT";
    case FieldType::kText:
      // Only PostgreSQL enforces the width; SQLite's TEXT takes a text of any length.
      return pg ? "varchar(" + std::to_string(field.width()) + ") NOT NULL DEFAULT ''"
                : "TEXT NOT NULL DEFAULT ''";
  }
  return "TEXT";
}

std::string version_type(Engine engine) {
  return engine == Engine::kPostgres ? "bigint NOT NULL DEFAULT 0" : "INTEGER NOT NULL DEFAULT 0";
}

// Makes a key's name usable as an unquoted SQL identifier: "Ord:By Date" becomes "ORD_BY_DATE".
// Names that differ only in case or in replaced characters give the same index name, so keys and
// extra indexes must differ in more than that, also across tables, because both engines keep index
// names unique per schema and not per table.
std::string index_name(const std::string& key_name) {
  std::string name = detail::upper_ascii(key_name);
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '_'; }, '_');
  return name;
}

// The statement for one key's index. `if_missing` is false for a table just created, where an
// index of that name would be a mistake worth failing on, and true where the index may already be
// there.
std::string key_index(const Table& table, const Key& key, Engine engine, bool if_missing) {
  std::string sql = key.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  if (if_missing) {
    sql += "IF NOT EXISTS ";
  }
  sql += index_name(key.name) + " ON " + table.name() + " (";
  for (std::size_t i = 0; i < key.parts.size(); ++i) {
    const Field& field = table.fields()[key.parts[i].field];
    sql += (i ? ", " : "") + field.column();
    if (key.parts[i].descending) {
      sql += " DESC";
    }
    // Views sort a missing date before every date; PostgreSQL's index must
    // say so to serve that order (SQLite sorts NULL first by itself).
    if (engine == Engine::kPostgres && field.nullable()) {
      // Descending order is the exact reverse, so missing dates then come last. Both clauses are
      // the opposite of PostgreSQL's defaults, which treat NULL as larger than every value.
      sql += key.parts[i].descending ? " NULLS LAST" : " NULLS FIRST";
    }
  }
  return sql + ")";
}

// The index's expressions and condition go into the statement word for word, and no engine is
// passed in, so their text has to be valid on both engines.
std::string extra_index(const Table& table, const ExtraIndex& index, bool if_missing) {
  std::string sql = "CREATE INDEX ";
  if (if_missing) {
    sql += "IF NOT EXISTS ";
  }
  sql += index_name(index.name) + " ON " + table.name() + " (" + index.expressions + ")";
  if (!index.where.empty()) {
    sql += " WHERE " + index.where;
  }
  return sql;
}

// Creates a table's counter, or leaves an existing one at its value, so the statement can be
// repeated on every upgrade. On SQLite it inserts a row starting at 0, which needs the counters
// table from support_ddl to be there, along with its primary key on NAME for the ON CONFLICT
// clause.
std::string counter_ddl(const Table& table, Engine engine) {
  if (engine == Engine::kPostgres) {
    return "CREATE SEQUENCE IF NOT EXISTS " + table.counter_name() + "_SEQ";
  }
  return std::string("INSERT INTO ") + kCountersTable + " (NAME, VALUE) VALUES ('" +
         table.counter_name() + "', 0) ON CONFLICT (NAME) DO NOTHING";
}

// Indexes and counter of a table, created only where missing.
std::vector<std::string> table_extras(const Table& table, Engine engine, bool if_missing) {
  std::vector<std::string> out;
  for (const auto& key : table.keys()) {
    out.push_back(key_index(table, key, engine, if_missing));
  }
  for (const auto& index : table.indexes()) {
    out.push_back(extra_index(table, index, if_missing));
  }
  if (table.counter()) {
    out.push_back(counter_ddl(table, engine));
  }
  return out;
}

// Runs the statements in order and stops at the first that fails, handing back its text in
// `message`. It opens no transaction: undoing the statements already run is up to the caller's.
bool run_all(sqldb::Connection& connection, const std::vector<std::string>& statements,
             sqldb::Error& error, std::string& message) {
  for (const auto& sql : statements) {
    if (!connection.execute(sql)) {
      error = connection.last_error();
      message = sql;
      return false;
    }
  }
  return true;
}

// Tells whether a query gives at least one row, by taking a single step. No row is a normal answer
// (`found` false, result true); the result is false only when the query itself failed, and `found`
// is then left as it was.
bool exists(sqldb::Connection& connection, const std::string& sql,
            const std::vector<std::string>& parameters, bool& found, sqldb::Error& error) {
  auto statement = connection.prepare(sql);
  if (!statement) {
    error = connection.last_error();
    return false;
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // Parameters are numbered from 1, the vector from 0.
    statement->bind_text(static_cast<int>(i) + 1, parameters[i]);
  }
  const auto step = statement->step();
  if (step == sqldb::StepResult::kError) {
    error = statement->error();
    return false;
  }
  found = step == sqldb::StepResult::kRow;
  return true;
}

// PostgreSQL folds unquoted names to lower case when it creates them, so lowering the parameter is
// enough. SQLite keeps the spelling used at creation, so there both sides are raised to upper
// case.
bool table_exists(sqldb::Connection& connection, const std::string& table, bool& found,
                  sqldb::Error& error) {
  if (connection.engine() == Engine::kPostgres) {
    return exists(connection,
                  "SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                  "AND table_name = lower(?)",
                  {table}, found, error);
  }
  return exists(connection,
                "SELECT 1 FROM sqlite_master WHERE type = 'table' AND upper(name) = upper(?)",
                {table}, found, error);
}

bool column_exists(sqldb::Connection& connection, const std::string& table,
                   const std::string& column, bool& found, sqldb::Error& error) {
  if (connection.engine() == Engine::kPostgres) {
    return exists(connection,
                  "SELECT 1 FROM information_schema.columns WHERE table_schema = "
                  "current_schema() AND table_name = lower(?) AND column_name = lower(?)",
                  {table, column}, found, error);
  }
  return exists(connection, "SELECT 1 FROM pragma_table_info(?) WHERE upper(name) = upper(?)",
                {table, column}, found, error);
}

// Brings an existing database up to the dictionary: the tables, columns,
// indexes and counters it lacks.
bool add_missing(sqldb::Connection& connection, const Dictionary& dictionary, sqldb::Error& error,
                 std::string& message) {
  const Engine engine = connection.engine();
  // Comes before the tables because their statements rely on it: counters and change-log triggers
  // need the support tables on SQLite, and indexes may call YEAR() on PostgreSQL.
  if (!run_all(connection, support_ddl(engine), error, message)) {
    return false;
  }
  for (const auto& table : dictionary.tables()) {
    bool found = false;
    if (!table_exists(connection, table.name(), found, error)) {
      message = table.name();
      return false;
    }
    if (!found) {
      if (!run_all(connection, table_ddl(table, engine), error, message)) {
        return false;
      }
      // table_ddl has just created every column, index, counter and trigger, so there is nothing
      // left to compare.
      continue;
    }
    std::vector<std::pair<std::string, std::string>> columns;
    for (const auto& field : table.fields()) {
      columns.emplace_back(field.column(), column_type(field, engine));
    }
    // Rows of a database from before row versions start at version 0.
    columns.emplace_back(kRowVersionColumn, version_type(engine));
    // Columns are matched by name alone. One that is already there keeps its type and width, so
    // changing those takes a migration.
    for (const auto& [column, type] : columns) {
      if (!column_exists(connection, table.name(), column, found, error)) {
        message = table.name() + "." + column;
        return false;
      }
      if (!found && !run_all(connection,
                             {"ALTER TABLE " + table.name() + " ADD COLUMN " + column + " " + type},
                             error, message)) {
        return false;
      }
    }
    // Has to follow the columns: an index or a trigger may name a column that was added just
    // above.
    if (!run_all(connection, table_extras(table, engine, true), error, message) ||
        !run_all(connection, announcement_ddl(table, engine), error, message)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The full set of statements for a new table: the table, then its indexes and counter, then its
// change announcements, each needing the ones before. The table has no PRIMARY KEY clause;
// uniqueness comes from the unique indexes of its keys. CREATE TABLE has no IF NOT EXISTS, so
// running this over an existing table fails instead of passing over a different layout.
std::vector<std::string> table_ddl(const Table& table, Engine engine) {
  std::string create = "CREATE TABLE " + table.name() + " (";
  for (std::size_t i = 0; i < table.fields().size(); ++i) {
    const Field& field = table.fields()[i];
    create += (i ? ", " : "") + field.column() + " " + column_type(field, engine);
  }
  create += ", " + std::string(kRowVersionColumn) + " " + version_type(engine) + ")";
  std::vector<std::string> out{create};
  for (auto& sql : table_extras(table, engine, false)) {
    out.push_back(std::move(sql));
  }
  for (auto& sql : announcement_ddl(table, engine)) {
    out.push_back(std::move(sql));
  }
  return out;
}

// What tables need around them on each engine. Every statement can be run again without harm,
// since both schema_ddl and add_missing start with it. On PostgreSQL a comparison such as
// TEXTCOLUMN = 1 becomes TEXTCOLUMN = '1', a comparison of texts: a column holding '1' matches,
// one holding '01' does not.
std::vector<std::string> support_ddl(Engine engine) {
  if (engine == Engine::kSqlite) {
    // The change log the announcing triggers append to (change_log.h).
    return {std::string("CREATE TABLE IF NOT EXISTS ") + kCountersTable +
                " (NAME TEXT NOT NULL PRIMARY KEY, VALUE INTEGER NOT NULL)",
            "CREATE TABLE IF NOT EXISTS " + std::string(detail::kChangeLog) +
                " (SEQ INTEGER PRIMARY KEY, NOTICE TEXT NOT NULL)"};
  }
  // YEAR() is IMMUTABLE so an index may use it. The operators let the
  // program's "TEXTCOLUMN = 1" run as written: each converts the integer,
  // never the column, and is an inlinable SQL function, so the column's
  // index still serves the comparison.
  return {
      "CREATE OR REPLACE FUNCTION YEAR(d date) RETURNS integer LANGUAGE sql IMMUTABLE "
      "PARALLEL SAFE AS 'SELECT CAST(EXTRACT(YEAR FROM d) AS integer)'",
      "CREATE OR REPLACE FUNCTION YEAR(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE "
      "PARALLEL SAFE AS 'SELECT CAST(EXTRACT(YEAR FROM t) AS integer)'",
      "CREATE OR REPLACE FUNCTION ZORVA_TEXT_EQ_INT(a text, b integer) RETURNS boolean "
      "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT a = CAST(b AS text)'",
      "CREATE OR REPLACE FUNCTION ZORVA_TEXT_NE_INT(a text, b integer) RETURNS boolean "
      "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT a <> CAST(b AS text)'",
      "CREATE OR REPLACE FUNCTION ZORVA_INT_EQ_TEXT(a integer, b text) RETURNS boolean "
      "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT CAST(a AS text) = b'",
      "CREATE OR REPLACE FUNCTION ZORVA_INT_NE_TEXT(a integer, b text) RETURNS boolean "
      "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT CAST(a AS text) <> b'",
      "CREATE OR REPLACE FUNCTION ZORVA_BPCHAR_EQ_INT(a bpchar, b integer) RETURNS boolean "
      "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT a = CAST(b AS bpchar)'",
      "CREATE OR REPLACE FUNCTION ZORVA_BPCHAR_NE_INT(a bpchar, b integer) RETURNS boolean "
      "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT a <> CAST(b AS bpchar)'",
      "CREATE OR REPLACE FUNCTION ZORVA_INT_EQ_BPCHAR(a integer, b bpchar) RETURNS boolean "
      "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT CAST(a AS bpchar) = b'",
      "CREATE OR REPLACE FUNCTION ZORVA_INT_NE_BPCHAR(a integer, b bpchar) RETURNS boolean "
      "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT CAST(a AS bpchar) <> b'",
      // CREATE OPERATOR has no OR REPLACE: an operator already there is kept.
      R"(DO $$
BEGIN
  BEGIN CREATE OPERATOR = (LEFTARG = text, RIGHTARG = integer, FUNCTION = ZORVA_TEXT_EQ_INT,
    COMMUTATOR = =, NEGATOR = <>, RESTRICT = eqsel, JOIN = eqjoinsel);
  EXCEPTION WHEN duplicate_function THEN NULL; END;
  BEGIN CREATE OPERATOR <> (LEFTARG = text, RIGHTARG = integer, FUNCTION = ZORVA_TEXT_NE_INT,
    COMMUTATOR = <>, NEGATOR = =, RESTRICT = neqsel, JOIN = neqjoinsel);
  EXCEPTION WHEN duplicate_function THEN NULL; END;
  BEGIN CREATE OPERATOR = (LEFTARG = integer, RIGHTARG = text, FUNCTION = ZORVA_INT_EQ_TEXT,
    COMMUTATOR = =, NEGATOR = <>, RESTRICT = eqsel, JOIN = eqjoinsel);
  EXCEPTION WHEN duplicate_function THEN NULL; END;
  BEGIN CREATE OPERATOR <> (LEFTARG = integer, RIGHTARG = text, FUNCTION = ZORVA_INT_NE_TEXT,
    COMMUTATOR = <>, NEGATOR = =, RESTRICT = neqsel, JOIN = neqjoinsel);
  EXCEPTION WHEN duplicate_function THEN NULL; END;
  BEGIN CREATE OPERATOR = (LEFTARG = bpchar, RIGHTARG = integer, FUNCTION = ZORVA_BPCHAR_EQ_INT,
    COMMUTATOR = =, NEGATOR = <>, RESTRICT = eqsel, JOIN = eqjoinsel);
  EXCEPTION WHEN duplicate_function THEN NULL; END;
  BEGIN CREATE OPERATOR <> (LEFTARG = bpchar, RIGHTARG = integer, FUNCTION = ZORVA_BPCHAR_NE_INT,
    COMMUTATOR = <>, NEGATOR = =, RESTRICT = neqsel, JOIN = neqjoinsel);
  EXCEPTION WHEN duplicate_function THEN NULL; END;
  BEGIN CREATE OPERATOR = (LEFTARG = integer, RIGHTARG = bpchar, FUNCTION = ZORVA_INT_EQ_BPCHAR,
    COMMUTATOR = =, NEGATOR = <>, RESTRICT = eqsel, JOIN = eqjoinsel);
  EXCEPTION WHEN duplicate_function THEN NULL; END;
  BEGIN CREATE OPERATOR <> (LEFTARG = integer, RIGHTARG = bpchar, FUNCTION = ZORVA_INT_NE_BPCHAR,
    COMMUTATOR = <>, NEGATOR = =, RESTRICT = neqsel, JOIN = neqjoinsel);
  EXCEPTION WHEN duplicate_function THEN NULL; END;
END
$$)",
  };
}

// Everything for an empty database, in running order. The version goes in last, as the single row
// that schema_version reads and ensure_schema later updates. Neither the tables nor the version
// table may exist yet.
std::vector<std::string> schema_ddl(const Dictionary& dictionary, Engine engine) {
  std::vector<std::string> out = support_ddl(engine);
  for (const auto& table : dictionary.tables()) {
    for (auto& sql : table_ddl(table, engine)) {
      out.push_back(std::move(sql));
    }
  }
  out.push_back(std::string("CREATE TABLE ") + kVersionTable + " (VERSION integer NOT NULL)");
  out.push_back(std::string("INSERT INTO ") + kVersionTable + " (VERSION) VALUES (" +
                std::to_string(dictionary.version()) + ")");
  return out;
}

// Gives the version stored in the database, or 0 with a true result when there is no version
// table. False means that the database could not be asked, which callers must not take for an
// empty one: ensure_schema would then try to create everything.
bool schema_version(sqldb::Connection& connection, int& version, sqldb::Error& error) {
  bool found = false;
  if (!table_exists(connection, kVersionTable, found, error)) {
    return false;
  }
  version = 0;
  if (!found) {
    return true;
  }
  auto statement = connection.prepare(std::string("SELECT MAX(VERSION) FROM ") + kVersionTable);
  if (!statement) {
    error = connection.last_error();
    return false;
  }
  // MAX gives one row even over an empty table, so anything but a row is a failure.
  if (statement->step() != sqldb::StepResult::kRow) {
    error = statement->error();
    return false;
  }
  version = static_cast<int>(statement->column_int(0));
  return true;
}

// Creates or upgrades the schema in one write transaction, so the tables and the version that
// describes them change together. A failure returns before the commit. `error` then says what went
// wrong and `message` mostly where: the failing SQL, the table or column being looked up, or the
// step.
bool ensure_schema(sqldb::Connection& connection, const Dictionary& dictionary,
                   const std::vector<Migration>& migrations, sqldb::Error& error,
                   std::string& message) {
  error.clear();
  message.clear();
  sqldb::Transaction tx(connection, sqldb::TxMode::kWrite);
  if (!tx.ok()) {
    error = connection.last_error();
    message = "BEGIN";
    return false;
  }
  // Programs starting together on one database take turns: the first creates
  // or upgrades the schema, the others then find it. SQLite's write
  // transaction already takes turns; PostgreSQL's plain BEGIN locks nothing.
  if (connection.engine() == Engine::kPostgres &&
      !connection.execute("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLock) + ")")) {
    error = connection.last_error();
    message = "pg_advisory_xact_lock";
    return false;
  }
  // Read only after the lock is held. Read earlier, two programs starting on an empty database
  // could both see 0 and both try to create the tables.
  int version = 0;
  if (!schema_version(connection, version, error)) {
    message = "versión del esquema";
    return false;
  }
  // An older program must not touch a newer schema: it knows neither its tables nor the steps that
  // led to it.
  if (version > dictionary.version()) {
    error = {sqldb::ErrorKind::kOther, "",
             "la base de datos tiene la versión " + std::to_string(version) +
                 " del esquema, más nueva que la " + std::to_string(dictionary.version()) +
                 " que conoce este programa; use una versión más nueva del programa"};
    message.clear();
    return false;
  }
  // The usual start: nothing was written, so there is nothing to commit.
  if (version == dictionary.version()) {
    return true;
  }
  const Engine engine = connection.engine();
  // A new database skips the migrations, since schema_ddl already describes the current layout and
  // stores the current version itself.
  if (version == 0) {
    if (!run_all(connection, schema_ddl(dictionary, engine), error, message)) {
      return false;
    }
  } else {
    std::vector<const Migration*> steps;
    for (const auto& migration : migrations) {
      // Takes the steps after the stored version, up to the dictionary's. With a database at 3 and
      // a dictionary at 5, migrations 4 and 5 run; 3 is already in and a 6 would be ahead of the
      // dictionary.
      if (migration.version > version && migration.version <= dictionary.version()) {
        steps.push_back(&migration);
      }
    }
    // The caller's list may be in any order. std::sort does not keep equal elements in order, so
    // two migrations with the same version would run in no fixed order; work that depends on order
    // belongs in one migration or under separate versions.
    std::sort(steps.begin(), steps.end(),
              [](const Migration* a, const Migration* b) { return a->version < b->version; });
    for (const Migration* step : steps) {
      if (!run_all(connection, engine == Engine::kPostgres ? step->postgres : step->sqlite, error,
                   message)) {
        return false;
      }
    }
    // Runs after the migrations so that they meet the old layout. If a migration renames a column,
    // adding missing columns first would already have created an empty one under the new name.
    if (!add_missing(connection, dictionary, error, message)) {
      return false;
    }
    // No WHERE is needed, as the version table holds just the row schema_ddl inserted.
    auto update = connection.prepare(std::string("UPDATE ") + kVersionTable + " SET VERSION = ?");
    if (!update) {
      error = connection.last_error();
      return false;
    }
    update->bind_int(1, dictionary.version());
    if (update->step() == sqldb::StepResult::kError) {
      error = update->error();
      return false;
    }
  }
  // Makes the new schema visible to other programs and, on PostgreSQL, releases the advisory lock,
  // so the next one waiting finds the version up to date.
  if (!tx.commit()) {
    error = connection.last_error();
    message = "COMMIT";
    return false;
  }
  return true;
}

// Raises each table's counter to at least the highest number in its column, for rows that came in
// with their own numbers and did not draw them. Without this the next number drawn could be one
// already in use. Tables without a counter are passed over.
bool sync_counters(sqldb::Connection& connection, const Dictionary& dictionary,
                   sqldb::Error& error) {
  sqldb::Transaction tx(connection, sqldb::TxMode::kWrite);
  if (!tx.ok()) {
    error = connection.last_error();
    return false;
  }
  for (const auto& table : dictionary.tables()) {
    if (!table.counter()) {
      continue;
    }
    const std::string column = table.fields()[*table.counter()].column();
    // MAX over an empty table is NULL; COALESCE makes it 0 so that the comparisons below have a
    // number to work with.
    const std::string highest =
        "(SELECT COALESCE(MAX(" + column + "), 0) FROM " + table.name() + ")";
    std::string sql;
    if (connection.engine() == Engine::kPostgres) {
      // Never backwards: numbers drawn but not yet saved stay used.
      const std::string seq = table.counter_name() + "_SEQ";
      const std::string current =
          "(SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM " + seq + ")";
      // The third argument says whether the value counts as used. With 7 as the highest row and 9
      // as the last number drawn, this sets 9 as used and the next is 10. With no rows and nothing
      // drawn, it sets 1 as unused, so the next is 1; the 1 in the first GREATEST is there because
      // a sequence's default minimum rejects 0.
      sql = "SELECT setval('" + seq + "', GREATEST(" + highest + ", " + current +
            ", 1), GREATEST(" + highest + ", " + current + ") > 0)";
    } else {
      // With two arguments, SQLite's MAX is a plain function that returns the larger one: a
      // counter at 9 stays at 9 when the highest row is 7.
      sql = std::string("UPDATE ") + kCountersTable + " SET VALUE = MAX(VALUE, " + highest +
            ") WHERE NAME = '" + table.counter_name() + "'";
    }
    if (!connection.execute(sql)) {
      error = connection.last_error();
      return false;
    }
  }
  if (!tx.commit()) {
    error = connection.last_error();
    return false;
  }
  return true;
}

// Drops a table's indexes, for instance ahead of a large load; secondary_index_ddl gives the
// statements that bring them back, and unique_key_ddl those for unique keys. It opens no
// transaction, so outside a caller's one a failure leaves the earlier indexes dropped.
bool drop_bulk_indexes(sqldb::Connection& connection, const Table& table, BulkIndexes which,
                       sqldb::Error& error) {
  std::vector<std::string> names;
  for (const auto& key : table.keys()) {
    // Unique indexes go only with kAll. While they are gone duplicates are accepted, and creating
    // the unique index again then fails on them.
    if (!key.unique || which == BulkIndexes::kAll) {
      names.push_back(index_name(key.name));
    }
  }
  for (const auto& index : table.indexes()) {
    names.push_back(index_name(index.name));
  }
  for (const auto& name : names) {
    if (!connection.execute("DROP INDEX IF EXISTS " + name)) {
      error = connection.last_error();
      return false;
    }
  }
  return true;
}

// The unique half of what kAll drops; the other half is secondary_index_ddl. Indexes still in
// place are skipped by IF NOT EXISTS.
std::vector<std::string> unique_key_ddl(const Table& table, Engine engine) {
  std::vector<std::string> statements;
  for (const auto& key : table.keys()) {
    if (key.unique) {
      statements.push_back(key_index(table, key, engine, true));
    }
  }
  return statements;
}

std::vector<std::string> secondary_index_ddl(const Table& table, Engine engine) {
  std::vector<std::string> statements;
  for (const auto& key : table.keys()) {
    if (!key.unique) {
      statements.push_back(key_index(table, key, engine, true));
    }
  }
  for (const auto& index : table.indexes()) {
    statements.push_back(extra_index(table, index, true));
  }
  return statements;
}

// Fills `statements` with what it takes to create the indexes the table lacks, without running
// them. Indexes are matched by name only, so one whose definition has changed counts as present;
// rebuild_index replaces such an extra index. On failure `statements` keeps its former content.
bool missing_index_ddl(sqldb::Connection& connection, const Table& table,
                       std::vector<std::string>& statements, sqldb::Error& error) {
  const Engine engine = connection.engine();
  auto listing = connection.prepare(
      engine == Engine::kSqlite
          ? "SELECT upper(name) FROM sqlite_master WHERE type = 'index' AND upper(tbl_name) = "
            "upper(?)"
          : "SELECT upper(indexname) FROM pg_indexes WHERE schemaname = current_schema() AND "
            "upper(tablename) = upper(?)");
  if (!listing) {
    error = connection.last_error();
    return false;
  }
  listing->bind_text(1, table.name());
  std::vector<std::string> present;
  sqldb::StepResult step;
  // The loop ends on the last row as well as on an error, so the step has to be checked
  // afterwards: a list cut short would report existing indexes as missing.
  while ((step = listing->step()) == sqldb::StepResult::kRow) {
    present.emplace_back(listing->column_text(0));
  }
  if (step == sqldb::StepResult::kError) {
    error = listing->error();
    return false;
  }
  // Compares the name in the form index_name gives it, which is in upper case like the names the
  // query returns.
  const auto missing = [&present](const std::string& name) {
    return std::find(present.begin(), present.end(), index_name(name)) == present.end();
  };
  statements.clear();
  for (const auto& key : table.keys()) {
    if (missing(key.name)) {
      statements.push_back(key_index(table, key, engine, true));
    }
  }
  for (const auto& index : table.indexes()) {
    if (missing(index.name)) {
      statements.push_back(extra_index(table, index, true));
    }
  }
  return true;
}

std::string extra_index_ddl(const Table& table, const ExtraIndex& index) {
  return extra_index(table, index, true);
}

// Replaces an extra index with its current definition. The drop and the creation share a
// transaction, so a failed creation does not cost the table its old index. The chain stops at the
// first step that fails, which leaves last_error describing that step.
bool rebuild_index(sqldb::Connection& connection, const Table& table, const ExtraIndex& index,
                   sqldb::Error& error) {
  sqldb::Transaction tx(connection, sqldb::TxMode::kWrite);
  if (!tx.ok() || !connection.execute("DROP INDEX IF EXISTS " + index_name(index.name)) ||
      !connection.execute(extra_index(table, index, false)) || !tx.commit()) {
    error = connection.last_error();
    return false;
  }
  return true;
}

}  // namespace data
