#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/data/schema.h"
#include "platform/sql/connection.h"

namespace kd70 {

// The full-text index of the desk: one entry per request holding what staff
// search for (the request's description and document, its client's and
// contact's names, each response's conclusion and document). Responses marked
// private are kept apart, so users who may not see them never find a request
// by their words. Triggers queue the request in the same transaction as
// every insert, change and delete of requests, responses, clients and
// contacts, and a drain renews the queued requests' entries later
// (search_queue.h); a search reads queued requests as they stand now.
//
// SQLite: an FTS5 table (unicode61 without diacritics). PostgreSQL: tsvector
// columns under a GIN index, with the text-search configuration "zorva_es"
// (unaccent, no stemming, so both engines find the same requests).
inline constexpr std::string_view kSearchTable = "RSO_BUSQUEDA";

// What a build is doing: filling the index (`done` requests of `total`),
// then, on PostgreSQL, building its word index on the filled table (`done`
// blocks of the table read of `total`).
enum class SearchIndexStage { kFill, kIndex };

// Called on the calling thread while the index is built.
using SearchIndexProgress =
    std::function<void(SearchIndexStage stage, int64_t done, int64_t total)>;

// How a progress bar names the stage.
std::string_view SearchIndexStageName(SearchIndexStage stage);

// Makes the index exist, filling it from the tables when it is new or was
// made by an earlier version (which it replaces), and drains its queue
// (DrainWholeSearchQueue); a call on a database that has the current one and
// nothing queued costs two look-ups. False with `message` on failure
// (nothing changed). PostgreSQL builds it on several sessions to the
// process's database (sqldb::database(), which `connection` must be on).
bool KeepSearchIndex(sqldb::Connection& connection, std::string& message,
                     const SearchIndexProgress& progress = {});

// Removes the index, its queue and its triggers: a bulk load runs without
// them and calls KeepSearchIndex after.
bool DropSearchIndex(sqldb::Connection& connection, std::string& message);

// The schema step that brings an index kept by triggers renewing each entry
// at once to the queue: makes the queue (empty, the entries being current)
// and the triggers that fill it, and the drain's function. On a database
// whose index a bulk load had dropped, the triggers queue changes until
// KeepSearchIndex builds it.
data::Migration SearchQueueMigration(int version);

// PostgreSQL: the index as a search reads it. The stored entries are
// current for the requests not queued (kPgStoredCurrent, a condition on
// RSO_BUSQUEDA's CODACCIDENTE); the queued ones' entries are worked out anew
// from their tables with the same functions (PgQueuedEntries, a subquery
// with the index's columns CODACCIDENTE, PUBLICO, PRIVADO, VEC_PUBLICO,
// VEC_TODO; a deleted request has none). ts_rank weighs an entry alone, so
// both rank alike. One statement reads the queue and the entries as of one
// moment, and a drain's renewal and its taking off the queue commit
// together. PgCurrentSearchIndex is both as one subquery. `among`, when
// given, narrows the queued requests worked out (a condition on R, the
// request), since each costs about as much as its drain.
inline constexpr std::string_view kPgStoredCurrent =
    "CODACCIDENTE NOT IN (SELECT CODACCIDENTE FROM RSO_BUSQUEDA_PENDIENTE)";
std::string PgQueuedEntries(const std::string& among = {});
std::string PgCurrentSearchIndex(const std::string& among = {});

}  // namespace kd70
