#pragma once

#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/sql/connection.h"

namespace kd70 {

// The desk's reports. Each one is a single statement that the database sums;
// the program only reads the grouped rows it returns.
enum class DeskReport {
  kEffortBySolver,         // responses recorded in the period, by RSOS.IDFUNCIONARIO
  kEffortByClient,         // ... by the request's RSO.IDTERCERO
  kEffortByApplication,    // ... by RSO.IDAPLICATIVO
  kEffortBySupportType,    // ... by RSO.COD_SOPORTE
  kEffortBySolutionType,   // ... by RSOS.TPSOLUCION
  kOutcomeByWeek,          // opened, solved and open backlog per week (from Monday)
  kOutcomeByMonth,         // ... per month
  kSolveTimeByReviewer,    // reception to first final response, by RSO.REVISOR
  kSolveTimeBySupportType  // ... by RSO.COD_SOPORTE
};

enum class ReportFamily { kEffort, kOutcome, kSolveTime };
ReportFamily FamilyOf(DeskReport report);

// What narrows a report: the period's first and last day (both taken whole),
// and codes that must match exactly (empty: any).
struct ReportFilters {
  rt::Date from;
  rt::Date to;
  std::string client;
  std::string application;
  std::string reviewer;
  std::string support_type;
};

// One row of a report: the group's code (a period's first day as YYYY-MM-DD
// in the outcome reports) and its figures, by family:
//   effort:     minutes, responses, responses without minutes
//   outcome:    requests opened, requests solved, open backlog at the period's end
//   solve time: requests solved, median seconds, 90th percentile seconds
// Percentiles interpolate between the two nearest durations, as percentile_cont does.
struct ReportRow {
  std::string label;
  std::vector<double> values;
  friend bool operator==(const ReportRow&, const ReportRow&) = default;
};

struct ReportResult {
  std::vector<ReportRow> rows;
  ReportRow total;  // the same figures over every row (the backlog: at the period's end)
  bool ok = false;
  std::string error;  // when not ok: the database's reason
};

// The statement a report runs, with its parameters in order (texts).
struct ReportStatement {
  std::string sql;
  std::vector<std::string> parameters;
};
ReportStatement ReportSql(DeskReport report, const ReportFilters& filters, sqldb::Engine engine);

// Runs the report on `connection`; on PostgreSQL, when no transaction is
// open, in a transaction of its own whose settings suit a report's sums.
ReportResult RunReport(sqldb::Connection& connection, DeskReport report,
                       const ReportFilters& filters);

}  // namespace kd70
