/*
 * Builds the triggers through which the database reports each inserted, updated or deleted row of
 * a table as a JSON notice. One array layout serves both engines; SQLite inserts it into a log
 * table, PostgreSQL sends it on a notification channel. announcement_ddl returns statements to be
 * run in order, drops before creates, while announce_anything runs its own statement at once,
 * saying that anything may have changed.
 */
#include <string>
#include <vector>

#include "platform/data/change_log.h"
#include "platform/data/schema.h"
#include "platform/sql/listener.h"

namespace data {

namespace {

using sqldb::Engine;

// Creating and dropping both take their names from here: table ORDERS with K gives
// ZORVA_ANNOUNCE_ORDERS_K.
std::string trigger_name(const Table& table, std::string_view what) {
  return "ZORVA_ANNOUNCE_" + table.name() + (what.empty() ? "" : "_" + std::string(what));
}

std::string as_text(const Field& field, std::string_view row) {
  // Cast to text so that a number reaches the notice as a JSON string on either engine; a NULL
  // stays null.
  return "CAST(" + std::string(row) + "." + field.column() + " AS TEXT)";
}

std::string key_array(const Table& table, Engine engine, std::string_view row) {
  std::string out = engine == Engine::kPostgres ? "json_build_array(" : "json_array(";
  const auto& parts = table.primary().parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    out += (i ? ", " : "") + as_text(table.fields()[parts[i].field], row);
  }
  return out + ")";
}

std::string values_object(const Table& table, Engine engine, std::string_view row) {
  std::string out = engine == Engine::kPostgres ? "json_build_object(" : "json_object(";
  bool first = true;
  // Without a row the result is an empty object, so the notice keeps its element positions for
  // inserts and deletes.
  if (!row.empty()) {
    for (std::size_t field : table.announced_fields()) {
      const Field& announced = table.fields()[field];
      out += (first ? "'" : ", '") + announced.label() + "', " + as_text(announced, row);
      first = false;
    }
  }
  return out + ")";
}

// The notice of change_log.h for one row: `key_row` gives the key and the
// version, `before` and `after` the announced values (empty: none).
std::string notice(const Table& table, Engine engine, char kind, std::string_view key_row,
                   std::string_view before, std::string_view after) {
  const bool pg = engine == Engine::kPostgres;
  const std::string version =
      kind == 'D' ? "0" : std::string(key_row) + "." + std::string(kRowVersionColumn);
  // The argument true makes current_setting answer NULL for an unknown setting, where an error
  // would fail the write that fired the trigger. pg_notify takes text, hence the cast.
  return std::string(pg ? "json_build_array('" : "json_array('") + kind + "', '" + table.prefix() +
         "', " + key_array(table, engine, key_row) + ", " + version + ", " +
         values_object(table, engine, before) + ", " + values_object(table, engine, after) + ", " +
         (pg ? "current_setting('zorva.user', true), current_setting('zorva.program', true))::text"
             : "ZORVA_WRITER(0), ZORVA_WRITER(1))");
}

// Whether the row kept its key: a key change is a delete and an insert.
std::string same_key(const Table& table) {
  // Two NULL key parts count as the same, and the result is never NULL, so its negation works as a
  // condition too.
  std::string out;
  for (const KeyPart& part : table.primary().parts) {
    const std::string& column = table.fields()[part.field].column();
    out += (out.empty() ? "" : " AND ") + ("NEW." + column + " IS NOT DISTINCT FROM OLD." + column);
  }
  return out;
}

std::vector<std::string> sqlite_triggers(const Table& table) {
  const std::string log(detail::kChangeLog);
  const auto append = [&](char kind, std::string_view key_row, std::string_view before,
                          std::string_view after) {
    return "INSERT INTO " + log + " (NOTICE) VALUES (" +
           notice(table, Engine::kSqlite, kind, key_row, before, after) + "); ";
  };
  // The newest rows are kept: a watcher further behind is told anything may
  // have changed.
  const std::string prune = "DELETE FROM " + log + " WHERE SEQ <= (SELECT MAX(SEQ) FROM " + log +
                            ") - " + std::to_string(detail::kChangeLogRows) + "; END";
  const std::string on = " ON " + table.name() + " ";
  std::string same = same_key(table);
  // SQLite spells "IS NOT DISTINCT FROM" as "IS".
  for (std::size_t at; (at = same.find(" IS NOT DISTINCT FROM ")) != std::string::npos;) {
    same.replace(at, 22, " IS ");
  }
  // SQLite trigger bodies have no IF, so updates are split over U and K, whose WHEN conditions are
  // opposites. K logs the delete under the old key before the insert under the new one. Each body
  // finishes with prune, which also supplies END: with a highest SEQ of 10250 it deletes rows up
  // to 250.
  return {
      "CREATE TRIGGER " + trigger_name(table, "I") + " AFTER INSERT" + on + "BEGIN " +
          append('I', "NEW", "", "NEW") + prune,
      "CREATE TRIGGER " + trigger_name(table, "U") + " AFTER UPDATE" + on + "WHEN " + same +
          " BEGIN " + append('U', "NEW", "OLD", "NEW") + prune,
      "CREATE TRIGGER " + trigger_name(table, "K") + " AFTER UPDATE" + on + "WHEN NOT (" + same +
          ") BEGIN " + append('D', "OLD", "OLD", "") + append('I', "NEW", "", "NEW") + prune,
      "CREATE TRIGGER " + trigger_name(table, "D") + " AFTER DELETE" + on + "BEGIN " +
          append('D', "OLD", "OLD", "") + prune,
  };
}

std::vector<std::string> postgres_trigger(const Table& table) {
  const auto send = [&](char kind, std::string_view key_row, std::string_view before,
                        std::string_view after) {
    return "PERFORM pg_notify(" + sqldb::channel_of(detail::kChangeChannel, "TG_TABLE_SCHEMA") +
           ", " + notice(table, Engine::kPostgres, kind, key_row, before, after) + ");\n";
  };
  const std::string function = trigger_name(table, "") + "()";
  // TG_OP is tested before the keys because an insert has no OLD row and a delete no NEW one. The
  // result of an AFTER row trigger is ignored, so NULL will do.
  return {
      "CREATE OR REPLACE FUNCTION " + function +
          " RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\n"
          "IF TG_OP = 'INSERT' THEN\n" +
          send('I', "NEW", "", "NEW") + "ELSIF TG_OP = 'DELETE' THEN\n" +
          send('D', "OLD", "OLD", "") + "ELSIF " + same_key(table) + " THEN\n" +
          send('U', "NEW", "OLD", "NEW") + "ELSE\n" + send('D', "OLD", "OLD", "") +
          send('I', "NEW", "", "NEW") + "END IF;\nRETURN NULL;\nEND\n$$",
      "CREATE TRIGGER " + trigger_name(table, "") + " AFTER INSERT OR UPDATE OR DELETE ON " +
          table.name() + " FOR EACH ROW EXECUTE FUNCTION " + function,
  };
}

}  // namespace

std::vector<std::string> drop_announcements_ddl(const Table& table, Engine engine) {
  if (engine == Engine::kPostgres) {
    // The trigger function stays behind; CREATE OR REPLACE overwrites it when the trigger is made
    // again.
    return {"DROP TRIGGER IF EXISTS " + trigger_name(table, "") + " ON " + table.name()};
  }
  std::vector<std::string> out;
  // These suffixes must match those in sqlite_triggers; one left out would make the next CREATE
  // TRIGGER fail on an existing name.
  for (const char* what : {"I", "U", "K", "D"}) {
    out.push_back("DROP TRIGGER IF EXISTS " + trigger_name(table, what));
  }
  return out;
}

std::vector<std::string> announcement_ddl(const Table& table, Engine engine) {
  if (!table.announced()) {
    // No drops are returned either: removing the triggers of a table no longer announced takes
    // drop_announcements_ddl.
    return {};
  }
  std::vector<std::string> out = drop_announcements_ddl(table, engine);
  for (std::string& sql :
       engine == Engine::kPostgres ? postgres_trigger(table) : sqlite_triggers(table)) {
    out.push_back(std::move(sql));
  }
  return out;
}

bool announce_anything(sqldb::Connection& connection, sqldb::Error& error) {
  // Outside a trigger there is no TG_TABLE_SCHEMA, so the channel comes from the connection's
  // current schema, which must be the tables' own for their watchers to hear it.
  const std::string sql =
      connection.engine() == Engine::kPostgres
          ? "SELECT pg_notify(" + sqldb::channel_of(detail::kChangeChannel, "current_schema()") +
                ", '[\"*\"]')"
          : "INSERT INTO " + std::string(detail::kChangeLog) + " (NOTICE) VALUES ('[\"*\"]')";
  if (!connection.execute(sql)) {
    error = connection.last_error();
    return false;
  }
  return true;
}

}  // namespace data
