#pragma once

#include <string>
#include <vector>

#include "platform/runtime/window_state.h"
#include "zorva/module/suite_services.h"

namespace zorva {

// A report's result as the user reads it: the column titles and, per row, its
// cells (figures with a decimal comma, durations in hours), the total last.
struct ReportTable {
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
};

// The title of the report, as the window's drop list names it.
std::string ReportTitle(kd70::DeskReport report);

ReportTable TableOf(kd70::DeskReport report, const kd70::ReportResult& result);

// The table as a list shows it.
std::vector<rt::ListRow> ListRowsOf(const ReportTable& table);

// The table as a Spanish-locale spreadsheet opens it: UTF-8 with its byte
// order mark, fields separated by ';' and quoted when they hold one, a quote
// or a line end; lines end in CR LF.
std::string CsvOf(const ReportTable& table);

// Bars of minutes for the effort reports, lines of opened, solved and
// backlog for the outcome ones, bars of median and 90th percentile hours for
// the solve times. The total is left out.
rt::ChartData ChartOf(kd70::DeskReport report, const kd70::ReportResult& result);

}  // namespace zorva
