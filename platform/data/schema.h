#pragma once

#include <string>
#include <vector>

#include "platform/data/dictionary.h"
#include "platform/sql/connection.h"

namespace data {

// The statements that create one table with its keys, extra indexes and counter.
std::vector<std::string> table_ddl(const Table& table, sqldb::Engine engine);
// What the program's SQL needs beyond tables: on PostgreSQL an IMMUTABLE
// YEAR() for dates and timestamps and "=" / "<>" between texts and integers;
// on SQLite the counters table (YEAR() is registered by each connection).
std::vector<std::string> support_ddl(sqldb::Engine engine);
// Support, every table and the version table, for an empty database.
std::vector<std::string> schema_ddl(const Dictionary& dictionary, sqldb::Engine engine);

// Steps from one schema version to the next, per engine; run in order for
// each version above the database's.
struct Migration {
  int version;
  std::vector<std::string> sqlite;
  std::vector<std::string> postgres;
};

// The database's schema version: 0 for a database without the schema.
// False (with `error`) when it cannot be read.
bool schema_version(sqldb::Connection& connection, int& version, sqldb::Error& error);

// Creates the schema in an empty database, or brings an older one to the
// dictionary's version: the migrations above its version, then the tables,
// columns and indexes it lacks. One transaction: on failure nothing changes.
// A database newer than the dictionary is refused. False with `error` (and
// `message` saying what failed) on failure.
bool ensure_schema(sqldb::Connection& connection, const Dictionary& dictionary,
                   const std::vector<Migration>& migrations, sqldb::Error& error,
                   std::string& message);

// Sets every counter to the highest number its field holds, so numbers drawn
// later follow rows loaded with numbers of their own.
bool sync_counters(sqldb::Connection& connection, const Dictionary& dictionary,
                   sqldb::Error& error);

// Which indexes of a table a bulk load drops before writing many rows and
// builds again after: one build costs far less than a million updates.
enum class BulkIndexes {
  // Those beyond its unique keys (its other keys and its extra indexes), for
  // a table the load reads by its keys while it writes.
  kSecondary,
  // Every one, for a table the load only writes: its unique keys, built
  // again first, then check the new rows once.
  kAll,
};
bool drop_bulk_indexes(sqldb::Connection& connection, const Table& table, BulkIndexes which,
                       sqldb::Error& error);
// The statements that build them again, one per index: the unique keys', and
// the others'.
std::vector<std::string> unique_key_ddl(const Table& table, sqldb::Engine engine);
std::vector<std::string> secondary_index_ddl(const Table& table, sqldb::Engine engine);
// The statements that build the keys and extra indexes of `table` that the
// database lacks (a bulk load that stopped before it had built them all
// again). False with `error` when the database's indexes cannot be read.
bool missing_index_ddl(sqldb::Connection& connection, const Table& table,
                       std::vector<std::string>& statements, sqldb::Error& error);

// The statement that creates one extra index where it is missing.
std::string extra_index_ddl(const Table& table, const ExtraIndex& index);

// The triggers that announce a table's committed writes (change_notice.h),
// dropping any earlier ones first; none for a table not announced.
std::vector<std::string> announcement_ddl(const Table& table, sqldb::Engine engine);
// Drops them: a bulk load writes without a notice per row, then tells every
// program with announce_anything().
std::vector<std::string> drop_announcements_ddl(const Table& table, sqldb::Engine engine);
// A notice "anything may have changed", sent with the connection's
// transaction.
bool announce_anything(sqldb::Connection& connection, sqldb::Error& error);

// Drops and creates one extra index (e.g. a partial index on this year's rows
// when the year turns).
bool rebuild_index(sqldb::Connection& connection, const Table& table, const ExtraIndex& index,
                   sqldb::Error& error);

}  // namespace data
