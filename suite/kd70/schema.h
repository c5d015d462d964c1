#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/dictionary.h"
#include "platform/sql/connection.h"
#include "suite/kd70/search_index.h"

namespace kd70 {

// Told, in words for the user, of each slow step while the year indexes are
// renewed (building one on a million requests takes about a second).
using Progress = std::function<void(std::string_view step)>;

// Creates the suite's schema in an empty database, or brings an older one to
// kSchemaVersion, in one transaction; then builds the requests' and
// responses' indexes it lacks, the search index when the database lacks it
// (telling `search_progress` how far it is), the solved mark when it lacks
// that, and renews the year indexes for `this_year` (telling `steps` of
// each slow step). False with
// `message` saying what failed.
bool EnsureSchema(sqldb::Connection& connection, int this_year, std::string& message,
                  const SearchIndexProgress& search_progress = {}, const Progress& steps = {});

// The request browses' first page lists this year's (or this and last year's)
// open requests in number order. A range on YEAR() cannot give that order,
// so each engine walks every older request; a partial index on the number,
// limited to the years asked for, makes the page flat. Each engine uses it
// only for a query holding the same year literal, so one index per year the
// settings can ask for: this year and the one before. The unsolved
// requests' pages have their own, limited to the requests whose mark says
// they are not solved (solved_mark.h).
enum class YearIndexKind { kAll, kUnsolved };
std::string YearIndexName(int year, YearIndexKind kind = YearIndexKind::kAll);
std::string YearIndexCondition(int year, YearIndexKind kind = YearIndexKind::kAll);
// The index of the requests (of one kind) of `year` and after.
data::ExtraIndex YearIndex(int year, YearIndexKind kind = YearIndexKind::kAll);

// Makes both kinds of index of `this_year` and the year before exist and
// drops those of older years. Creates only what is missing, so a call in a
// year already served costs a few look-ups.
bool KeepYearIndexes(sqldb::Connection& connection, int this_year, std::string& message,
                     const Progress& progress = {});

// Builds the indexes of the requests and responses that the database lacks:
// a bulk load builds them after committing its rows, and one stopped in
// between leaves them to the next start. On a database that has them it
// costs a look-up per table.
bool KeepRequestIndexes(sqldb::Connection& connection, std::string& message,
                        const Progress& progress = {});

// The year indexes of one kind present, by year, oldest first.
std::vector<int> YearIndexesPresent(sqldb::Connection& connection, std::string& message,
                                    YearIndexKind kind = YearIndexKind::kAll);

}  // namespace kd70
