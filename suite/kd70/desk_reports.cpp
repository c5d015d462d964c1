#include "suite/kd70/desk_reports.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace kd70 {
namespace {

using sqldb::Engine;

std::string DayText(rt::Date date) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", date.year(), date.month(), date.day());
  return buffer;
}

// Builds one statement, keeping its parameters in the order their marks appear.
class Builder {
 public:
  Builder(Engine engine, const ReportFilters& filters)
      : engine_(engine),
        filters_(filters),
        from_(DayText(filters.from)),
        // The last day is taken whole: up to midnight of the next one.
        until_(DayText(rt::Date{filters.to.serial() + 1})) {}

  Builder& operator<<(const std::string& sql) {
    statement_.sql += sql;
    return *this;
  }
  // A timestamp parameter.
  std::string Time(std::string value) {
    statement_.parameters.push_back(std::move(value));
    return engine_ == Engine::kPostgres ? "CAST(? AS timestamp)" : "?";
  }
  std::string From() { return Time(from_); }
  std::string Until() { return Time(until_); }
  // The index SQLite is to read a table by, where its own choice is slower.
  std::string SqliteIndex(const char* index) const {
    return engine_ == Engine::kSqlite ? std::string{" INDEXED BY "} + index : std::string{};
  }

  bool Filtered() const {
    return !filters_.client.empty() || !filters_.application.empty() ||
           !filters_.reviewer.empty() || !filters_.support_type.empty();
  }

  // The filters on the request `r`, each an AND condition.
  std::string RequestFilters() {
    std::string sql;
    Match(sql, "r.IDTERCERO", filters_.client);
    Match(sql, "r.IDAPLICATIVO", filters_.application);
    Match(sql, "r.REVISOR", filters_.reviewer);
    Match(sql, "r.COD_SOPORTE", filters_.support_type);
    return sql;
  }

  // The first day of the week (Monday) or month holding `column`, as YYYY-MM-DD.
  std::string Period(const std::string& column, DeskReport report) const {
    const bool week = report == DeskReport::kOutcomeByWeek;
    if (engine_ == Engine::kPostgres) {
      return std::string{"to_char(date_trunc('"} + (week ? "week" : "month") + "', " + column +
             "), 'YYYY-MM-DD')";
    }
    return week ? "date(" + column + ", 'weekday 0', '-6 days')"
                : "strftime('%Y-%m-01', " + column + ")";
  }

  // Whole seconds from `start` to `end`, each cut to the second.
  std::string Seconds(const std::string& start, const std::string& end) const {
    if (engine_ == Engine::kPostgres) {
      const auto epoch = [](const std::string& column) {
        return "CAST(EXTRACT(EPOCH FROM date_trunc('second', " + column + ")) AS bigint)";
      };
      return "(" + epoch(end) + " - " + epoch(start) + ")";
    }
    return "(CAST(strftime('%s', " + end + ") AS INTEGER) - CAST(strftime('%s', " + start +
           ") AS INTEGER))";
  }

  ReportStatement Take() { return std::move(statement_); }

 private:
  void Match(std::string& sql, const char* column, const std::string& value) {
    if (!value.empty()) {
      sql += std::string{" AND "} + column + " = ?";
      statement_.parameters.push_back(value);
    }
  }

  Engine engine_;
  const ReportFilters& filters_;
  std::string from_;
  std::string until_;
  ReportStatement statement_;
};

// True for the response `s` when no final response of its request came before
// it (same time: the lower number first). Compared as a pair, time and
// number, both engines seek straight to the earlier ones in the request's
// final responses.
constexpr const char* kFirstFinal =
    "s.INDDEFINTIVA = '1' AND NOT EXISTS (SELECT 1 FROM RSOS e WHERE e.CODACCIDENTE = "
    "s.CODACCIDENTE AND e.INDDEFINTIVA = '1' AND (e.FECHA_RTA, e.CNS) < (s.FECHA_RTA, s.CNS))";

// The column an effort report groups by, and whether it is the response's
// (else the request's).
struct EffortGroup {
  const char* column;
  bool of_response;
};

EffortGroup EffortGroupOf(DeskReport report) {
  switch (report) {
    case DeskReport::kEffortBySolver:
      return {"IDFUNCIONARIO", true};
    case DeskReport::kEffortByClient:
      return {"IDTERCERO", false};
    case DeskReport::kEffortByApplication:
      return {"IDAPLICATIVO", false};
    case DeskReport::kEffortBySupportType:
      return {"COD_SOPORTE", false};
    default:
      return {"TPSOLUCION", true};
  }
}

// The period's responses are summed per request first (a third of the rows
// to join), then joined to their requests for the filters and the request's
// columns. A period's requests lie between the lowest and the highest number
// answered in it, a narrow range of numbers when they are given in time
// order: bounded so, each engine reads that range of requests instead of all
// of them.
ReportStatement EffortSql(DeskReport report, Builder& b) {
  const EffortGroup group = EffortGroupOf(report);
  const std::string response_group = group.of_response ? std::string{", s."} + group.column : "";
  b << "WITH p AS (SELECT s.CODACCIDENTE AS rso" + response_group +
           (group.of_response ? " AS grp" : "") +
           ", SUM(COALESCE(s.TIEMPO, 0)) AS minutes, COUNT(*) AS responses, "
           "SUM(CASE WHEN COALESCE(s.TIEMPO, 0) = 0 THEN 1 ELSE 0 END) AS idle "
           "FROM RSOS s WHERE s.FECHA_RTA >= ";
  b << b.From() << " AND s.FECHA_RTA < " << b.Until()
    << " GROUP BY s.CODACCIDENTE" + response_group + ")";
  const std::string grp =
      group.of_response ? std::string{"p.grp"} : std::string{"r."} + group.column;
  b << ", g AS (SELECT " + grp +
           " AS grp, SUM(p.minutes) AS minutes, SUM(p.responses) AS responses, SUM(p.idle) AS idle "
           "FROM p JOIN RSO r ON r.CODACCIDENTE = p.rso AND r.CODACCIDENTE >= (SELECT MIN(rso) "
           "FROM p) AND r.CODACCIDENTE <= (SELECT MAX(rso) FROM p)";
  b << b.RequestFilters();
  b << " GROUP BY " + grp +
           ") SELECT 0, grp, minutes, responses, idle FROM g UNION ALL SELECT 1, '', "
           "COALESCE(SUM(minutes), 0), COALESCE(SUM(responses), 0), COALESCE(SUM(idle), 0) "
           "FROM g ORDER BY 1, 3 DESC, 2";
  return b.Take();
}

ReportStatement OutcomeSql(DeskReport report, Builder& b) {
  b << "WITH ev AS (SELECT " + b.Period("r.FECHA_REQUERIMIENTO", report) +
           " AS period, 1 AS opened, 0 AS solved FROM RSO r WHERE r.FECHA_REQUERIMIENTO >= ";
  b << b.From() << " AND r.FECHA_REQUERIMIENTO < " << b.Until() << b.RequestFilters();
  b << " UNION ALL SELECT " + b.Period("s.FECHA_RTA", report) +
           ", 0, 1 FROM RSOS s JOIN RSO r ON r.CODACCIDENTE = s.CODACCIDENTE WHERE s.FECHA_RTA >= ";
  b << b.From() << " AND s.FECHA_RTA < " << b.Until() << " AND " << kFirstFinal
    << b.RequestFilters();
  // Requests open when the period starts: received before it, with no final
  // response before it.
  const std::string final_before = "s.INDDEFINTIVA = '1' AND s.FECHA_RTA < ";
  if (b.Filtered()) {
    b << "), base AS (SELECT COUNT(*) AS n FROM RSO r WHERE r.FECHA_REQUERIMIENTO < ";
    b << b.From() << b.RequestFilters()
      << " AND NOT EXISTS (SELECT 1 FROM RSOS s WHERE s.CODACCIDENTE = r.CODACCIDENTE AND "
      << final_before << b.From() << ")";
  } else {
    // The same count over the whole desk, read off indexes rather than
    // probed request by request: those received before it, less the
    // requests with a final response before it (counted in request order,
    // as they come; SQLite would rather read them by time and sort them),
    // plus those among them received later (a reception date moved after a
    // final response). No request numbered below the lowest one received
    // from the period's start on can be one of those, so only the final
    // responses from that number up are looked at.
    b << "), base AS (SELECT (SELECT COUNT(*) FROM RSO r WHERE r.FECHA_REQUERIMIENTO < ";
    b << b.From() << ") - (SELECT COUNT(*) FROM (SELECT DISTINCT s.CODACCIDENTE FROM RSOS s"
      << b.SqliteIndex("RSOS_FINAL_RSO") << " WHERE " << final_before << b.From()
      << ") f) + (SELECT COUNT(DISTINCT s.CODACCIDENTE) FROM RSOS s JOIN RSO r ON r.CODACCIDENTE "
         "= s.CODACCIDENTE WHERE "
      << final_before << b.From()
      << " AND s.CODACCIDENTE >= (SELECT MIN(c) FROM (SELECT l.CODACCIDENTE AS c FROM RSO l "
         "WHERE l.FECHA_REQUERIMIENTO >= "
      << b.From()
      << " UNION ALL SELECT l.CODACCIDENTE FROM RSO l WHERE l.FECHA_REQUERIMIENTO IS NULL) m) "
         "AND (r.FECHA_REQUERIMIENTO >= "
      << b.From() << " OR r.FECHA_REQUERIMIENTO IS NULL)) AS n";
  }
  // The backlog at the start is joined in, so that it is counted once.
  b << "), per AS (SELECT period, SUM(opened) AS opened, SUM(solved) AS solved FROM ev GROUP BY "
       "period) "
       "SELECT 0, period, opened, solved, base.n + SUM(opened - solved) OVER "
       "(ORDER BY period ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM per, base "
       "UNION ALL SELECT 1, '', COALESCE(SUM(opened), 0), COALESCE(SUM(solved), 0), "
       "MAX(base.n) + COALESCE(SUM(opened), 0) - COALESCE(SUM(solved), 0) FROM base LEFT JOIN "
       "per ON 1 = 1 ORDER BY 1, 2";
  return b.Take();
}

// lo = k(n - 1) div d, for the value at fraction k/d of n ordered durations
// (`n` names the column holding their count).
std::string Below(int k, int d, const std::string& n) {
  return "(" + std::to_string(k) + " * (" + n + " - 1) / " + std::to_string(d) + ")";
}

// The value at fraction k/d of the ordered durations, between ranks lo + 1
// and lo + 2 (`rank` names the column holding a row's), weighted by the
// remainder; integer arithmetic, so both engines give the same figure.
std::string Percentile(int k, int d, const std::string& rank, const std::string& n) {
  const std::string d_s = std::to_string(d);
  const std::string lo = Below(k, d, n);
  const std::string rest = "((" + std::to_string(k) + " * (" + n + " - 1)) % " + d_s + ")";
  return "SUM(CASE WHEN " + rank + " = " + lo + " + 1 THEN secs * (" + d_s + " - " + rest +
         ") WHEN " + rank + " = " + lo + " + 2 THEN secs * " + rest + " ELSE 0 END) / " + d_s +
         ".0";
}

// The count, median and 90th percentile of the rows ranked by `rank` among
// `n`, and the condition that keeps only the rows they read (at most four a
// group).
std::string Figures(const std::string& rank, const std::string& n) {
  return "MAX(" + n + "), " + Percentile(1, 2, rank, n) + ", " + Percentile(9, 10, rank, n);
}
std::string RowsRead(const std::string& rank, const std::string& n) {
  return rank + " IN (" + Below(1, 2, n) + " + 1, " + Below(1, 2, n) + " + 2, " + Below(9, 10, n) +
         " + 1, " + Below(9, 10, n) + " + 2)";
}

// The durations are ranked twice in one pass, within their group and among
// all; only the rows the percentiles read are then grouped.
ReportStatement SolveTimeSql(DeskReport report, Builder& b) {
  const std::string group =
      report == DeskReport::kSolveTimeByReviewer ? "r.REVISOR" : "r.COD_SOPORTE";
  b << "WITH d AS (SELECT " + group + " AS grp, " +
           b.Seconds("r.FECHA_REQUERIMIENTO", "s.FECHA_RTA") +
           " AS secs FROM RSOS s JOIN RSO r ON r.CODACCIDENTE = s.CODACCIDENTE WHERE "
           "s.FECHA_RTA >= ";
  b << b.From() << " AND s.FECHA_RTA < " << b.Until() << " AND " << kFirstFinal
    << b.RequestFilters();
  b << "), ranked AS (SELECT grp, secs, ROW_NUMBER() OVER (PARTITION BY grp ORDER BY secs) AS rn, "
       "COUNT(*) OVER (PARTITION BY grp) AS n, ROW_NUMBER() OVER (ORDER BY secs) AS rn_all, "
       "COUNT(*) OVER () AS n_all FROM d) "
       "SELECT 0, grp, " +
           Figures("rn", "n") + " FROM ranked WHERE " + RowsRead("rn", "n") +
           " GROUP BY grp UNION ALL SELECT 1, '', " + Figures("rn_all", "n_all") +
           " FROM ranked WHERE " + RowsRead("rn_all", "n_all") + " ORDER BY 1, 3 DESC, 2";
  return b.Take();
}

// What a report's transaction sets on PostgreSQL: its statement planned for
// its own values (a year and a week differ a hundredfold), workers and
// memory enough to sum a year in memory, and no compiling (it costs more than
// it saves on a statement run once).
constexpr const char* kPostgresReportSettings =
    "SET LOCAL plan_cache_mode TO force_custom_plan; SET LOCAL jit TO off; "
    "SET LOCAL work_mem TO '64MB'; SET LOCAL max_parallel_workers_per_gather TO 4";
// The reports that look for each request's first final response probe the
// request's final responses for an earlier one (a few index entries); the
// planner would rather hash every final response of the desk's history.
constexpr const char* kPostgresProbeSettings = "; SET LOCAL enable_hashjoin TO off";

std::string PostgresSettings(DeskReport report) {
  return std::string{kPostgresReportSettings} +
         (FamilyOf(report) == ReportFamily::kEffort ? "" : kPostgresProbeSettings);
}

void Bind(sqldb::Statement& statement, const std::vector<std::string>& parameters) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    statement.bind_text(static_cast<int>(i + 1), parameters[i]);
  }
}

}  // namespace

ReportFamily FamilyOf(DeskReport report) {
  switch (report) {
    case DeskReport::kOutcomeByWeek:
    case DeskReport::kOutcomeByMonth:
      return ReportFamily::kOutcome;
    case DeskReport::kSolveTimeByReviewer:
    case DeskReport::kSolveTimeBySupportType:
      return ReportFamily::kSolveTime;
    default:
      return ReportFamily::kEffort;
  }
}

ReportStatement ReportSql(DeskReport report, const ReportFilters& filters, Engine engine) {
  Builder builder(engine, filters);
  switch (FamilyOf(report)) {
    case ReportFamily::kOutcome:
      return OutcomeSql(report, builder);
    case ReportFamily::kSolveTime:
      return SolveTimeSql(report, builder);
    case ReportFamily::kEffort:
      break;
  }
  return EffortSql(report, builder);
}

ReportResult RunReport(sqldb::Connection& connection, DeskReport report,
                       const ReportFilters& filters) {
  ReportResult result;
  // The settings last as long as the transaction; a report run inside a
  // transaction of its caller's leaves them alone.
  std::optional<sqldb::Transaction> transaction;
  if (connection.engine() == Engine::kPostgres && !connection.in_transaction()) {
    transaction.emplace(connection, sqldb::TxMode::kRead);
    if (!transaction->ok() || !connection.execute(PostgresSettings(report))) {
      result.error = connection.last_error().text;
      return result;
    }
  }
  const ReportStatement statement = ReportSql(report, filters, connection.engine());
  const auto prepared = connection.prepare(statement.sql);
  if (!prepared) {
    result.error = connection.last_error().text;
    return result;
  }
  Bind(*prepared, statement.parameters);
  sqldb::StepResult step;
  while ((step = prepared->step()) == sqldb::StepResult::kRow) {
    ReportRow row;
    row.label = std::string{prepared->column_text(1)};
    for (int column = 2; column < prepared->column_count(); ++column) {
      row.values.push_back(prepared->is_null(column) ? 0.0 : prepared->column_double(column));
    }
    if (prepared->column_int(0) == 1) {
      result.total = std::move(row);
    } else {
      result.rows.push_back(std::move(row));
    }
  }
  if (step == sqldb::StepResult::kError) {
    result.error = prepared->error().text;
    result.rows.clear();
    return result;
  }
  if (result.total.values.empty()) {
    // A report over no rows at all: every figure is nought.
    result.total.values.assign(3, 0.0);
  }
  result.ok = true;
  return result;
}

}  // namespace kd70
