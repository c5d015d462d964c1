/*
 * Turns a report's result into display text: a table with headers, group rows and a closing total,
 * which can then become list rows or CSV, and separately into chart data. The report's family
 * decides which figure titles apply, and titles and values are matched by position. Table and
 * chart take their numbers through the same conversion, so both show the same hours.
 */
#include "zorva/reports/report_table.h"

#include <cmath>
#include <cstdio>

namespace zorva {
namespace {

using kd70::DeskReport;
using kd70::ReportFamily;

constexpr double kSecondsPerHour = 3600.0;

// With no default case, a compiler can warn when a new report lacks a title; a value outside the
// enumerators reaches the last return.
std::string GroupTitle(DeskReport report) {
  switch (report) {
    case DeskReport::kEffortBySolver:
      return "Solucionador";
    case DeskReport::kEffortByClient:
      return "Cliente";
    case DeskReport::kEffortByApplication:
      return "Aplicativo";
    case DeskReport::kEffortBySupportType:
    case DeskReport::kSolveTimeBySupportType:
      return "Tipo de soporte";
    case DeskReport::kEffortBySolutionType:
      return "Tipo de solución";
    case DeskReport::kOutcomeByWeek:
      return "Semana desde";
    case DeskReport::kOutcomeByMonth:
      return "Mes";
    case DeskReport::kSolveTimeByReviewer:
      return "Revisor";
  }
  return "Grupo";
}

std::vector<std::string> FigureTitles(ReportFamily family) {
  switch (family) {
    case ReportFamily::kOutcome:
      return {"Abiertos", "Resueltos", "Pendientes al cierre"};
    case ReportFamily::kSolveTime:
      return {"Resueltos", "Mediana (h)", "Percentil 90 (h)"};
    case ReportFamily::kEffort:
      // Leaves the switch for the return below, which also serves a value outside the enumerators.
      break;
  }
  return {"Minutos", "Respuestas", "Sin minutos"};
}

// A whole number as it is, anything else with one decimal; a decimal comma.
std::string Figure(double value) {
  char buffer[64];
  // 12 gives "12" and 2.5 gives "2,5". From 1e15 on, a whole number takes the other branch and
  // gains ",0".
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
  }
  std::string text = buffer;
  for (char& c : text) {
    if (c == '.') {
      c = ',';
    }
  }
  return text;
}

// The figures of a row as shown: durations in hours.
std::vector<double> Shown(ReportFamily family, const std::vector<double>& values) {
  std::vector<double> shown = values;
  if (family == ReportFamily::kSolveTime) {
    // Starts at 1 because figure 0 of this family is a count, not a duration; an empty row stays
    // empty.
    for (std::size_t i = 1; i < shown.size(); ++i) {
      // Rounded to a tenth of an hour here, so the chart gets the table's number: 5000 s is 13.89
      // tenths, rounded to 14, so 1.4.
      shown[i] = std::round(shown[i] / kSecondsPerHour * 10.0) / 10.0;
    }
  }
  return shown;
}

std::vector<std::string> Cells(ReportFamily family, std::string label,
                               const std::vector<double>& values) {
  std::vector<std::string> cells{std::move(label)};
  for (double value : Shown(family, values)) {
    cells.push_back(Figure(value));
  }
  return cells;
}

std::string Label(const std::string& code) {
  return code.empty() ? "(sin código)" : code;
}

// Quotes only a field holding the separator, a quote or a line break, and doubles inner quotes:
// a"b becomes "a""b". A decimal comma needs no quotes, as the separator is a semicolon.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(";\"\r\n") == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

void AddCsvLine(std::string& csv, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    csv += (i ? ";" : "") + CsvField(fields[i]);
  }
  csv += "\r\n";
}

}  // namespace

std::string ReportTitle(DeskReport report) {
  switch (report) {
    case DeskReport::kEffortBySolver:
      return "Esfuerzo por solucionador";
    case DeskReport::kEffortByClient:
      return "Esfuerzo por cliente";
    case DeskReport::kEffortByApplication:
      return "Esfuerzo por aplicativo";
    case DeskReport::kEffortBySupportType:
      return "Esfuerzo por tipo de soporte";
    case DeskReport::kEffortBySolutionType:
      return "Esfuerzo por tipo de solución";
    case DeskReport::kOutcomeByWeek:
      return "Resultados por semana";
    case DeskReport::kOutcomeByMonth:
      return "Resultados por mes";
    case DeskReport::kSolveTimeByReviewer:
      return "Tiempo de solución por revisor";
    case DeskReport::kSolveTimeBySupportType:
      return "Tiempo de solución por tipo de soporte";
  }
  return {};
}

ReportTable TableOf(DeskReport report, const kd70::ReportResult& result) {
  const ReportFamily family = kd70::FamilyOf(report);
  ReportTable table;
  table.headers.push_back(GroupTitle(report));
  for (std::string& title : FigureTitles(family)) {
    table.headers.push_back(std::move(title));
  }
  for (const kd70::ReportRow& row : result.rows) {
    // An outcome row is labelled by its period, kept as it is; other groups with an empty code
    // read "(sin código)".
    table.rows.push_back(
        Cells(family, family == ReportFamily::kOutcome ? row.label : Label(row.label), row.values));
  }
  // Added even when there are no rows. Its figures come from the result, since medians and
  // percentiles can't be added up from rows.
  table.rows.push_back(Cells(family, "Total", result.total.values));
  return table;
}

// The headers are not carried over; the total stays the last row.
std::vector<rt::ListRow> ListRowsOf(const ReportTable& table) {
  std::vector<rt::ListRow> rows;
  for (const std::vector<std::string>& cells : table.rows) {
    rt::ListRow row;
    row.cells = cells;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string CsvOf(const ReportTable& table) {
  // The UTF-8 byte order mark, so spreadsheet programs read the accented titles as UTF-8.
  std::string csv = "\xEF\xBB\xBF";
  AddCsvLine(csv, table.headers);
  for (const std::vector<std::string>& row : table.rows) {
    AddCsvLine(csv, row);
  }
  return csv;
}

rt::ChartData ChartOf(DeskReport report, const kd70::ReportResult& result) {
  const ReportFamily family = kd70::FamilyOf(report);
  const std::vector<std::string> titles = FigureTitles(family);
  // Which figures are drawn: minutes; opened, solved, backlog; the two times.
  const std::vector<std::size_t> drawn =
      family == ReportFamily::kEffort    ? std::vector<std::size_t>{0}
      : family == ReportFamily::kOutcome ? std::vector<std::size_t>{0, 1, 2}
                                         : std::vector<std::size_t>{1, 2};
  rt::ChartData chart;
  chart.style = family == ReportFamily::kOutcome ? rt::ChartStyle::kLines : rt::ChartStyle::kBars;
  for (std::size_t figure : drawn) {
    chart.series.push_back({titles[figure], {}});
  }
  for (const kd70::ReportRow& row : result.rows) {
    chart.labels.push_back(family == ReportFamily::kOutcome ? row.label : Label(row.label));
    const std::vector<double> shown = Shown(family, row.values);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      // For solve times drawn is {1, 2}, so series 0 takes shown[1], the median. Each row must
      // hold a value at every drawn index.
      chart.series[i].values.push_back(shown[drawn[i]]);
    }
  }
  return chart;
}

}  // namespace zorva
