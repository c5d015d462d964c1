#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/sql/connection.h"

namespace kd70 {

// A request is solved when any of its responses is in state 1; the browses
// ask it with this clause, a probe of the responses per request. Among a
// million requests nearly all of the old ones are solved, so the first page
// of the unsolved ones of every year probes some 1,500 requests.
inline constexpr std::string_view kUnsolvedClause =
    "NOT EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = A.CODACCIDENTE "
    ")";

// So each request also carries the answer: RSO.ZORVA_RESUELTO is 1 when the
// request has a response in state 1, else 0, kept by triggers on RSOS and
// RSO in the same transaction as every insert, change and delete of either
// (the program's, and any other writer's). The views add kUnsolvedTerm
// beside kUnsolvedClause, and the partial indexes on the unsolved requests
// (kUnsolvedIndexes, and those of the years, KeepYearIndexes) let the engine
// walk only those. The clause itself still decides which rows are listed.
inline constexpr std::string_view kSolvedColumn = "ZORVA_RESUELTO";
inline constexpr std::string_view kUnsolvedTerm = "A.ZORVA_RESUELTO = 0";
// Every year's unsolved requests in number order, and each reviewer's (the
// reviewer's working browse).
inline constexpr const char* kUnsolvedIndexes[][2] = {
    {"RSO_ABIERTOS", "CODACCIDENTE"}, {"RSO_REVISOR_ABIERTOS", "UPPER(REVISOR), CODACCIDENTE"}};

// How KeepSolvedMark finds the marks of a database without the triggers.
enum class Marks {
  kWorkOut,  // anything may have changed: every request's mark worked out anew
  // The caller wrote every mark itself, in the transaction that dropped the
  // triggers (a bulk load, which no other writer could interleave).
  kWrittenByCaller,
};

// Makes the column, its triggers and kUnsolvedIndexes exist. A database
// without the triggers (one from before them, or a bulk load that dropped
// them) has every request's mark worked out from its responses (unless
// `marks` says the caller wrote them), in the caller's transaction when there
// is one: a million requests take some seconds, `tell` hears of it first. The
// year indexes' step after it refreshes the statistics. A call on a database
// that has the triggers costs one look-up. False with `message` on failure
// (nothing changed).
bool KeepSolvedMark(sqldb::Connection& connection, std::string& message,
                    const std::function<void(std::string_view step)>& tell = {},
                    Marks marks = Marks::kWorkOut);

// Removes the triggers and kUnsolvedIndexes (the column stays): a bulk load
// writes its rows without them and calls KeepSolvedMark after.
bool DropSolvedMark(sqldb::Connection& connection, std::string& message);

}  // namespace kd70
