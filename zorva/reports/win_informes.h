#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "zorva/module/suite_services.h"
#include "zorva/module/window_frame.h"
#include "zorva/reports/report_table.h"
#include "zorva/requests/staff_name.h"

namespace zorva {

inline constexpr const char* kWinInformesProcedure = "zorva:WinInformes";

// zorva:WinInformes, "Informes del Soporte": what the desk spends (minutes and
// responses by solver, client, application, support type or solution type)
// and what it solves (requests opened and solved per week or month with the
// backlog at each period's end, and the time to the first final response by
// reviewer or support type) over a period, narrowed by client, application,
// reviewer and support type. The database sums each report in one
// statement; the table shows beside its chart and exports to CSV. The last
// choice is kept per user in a user variable.
void WinInformes();

class ReportRun;

class WinInformesWindow : public Frame<> {
 public:
  // A report that takes longer than `progress_after` shows a box with a
  // button that stops it.
  explicit WinInformesWindow(std::chrono::milliseconds progress_after = std::chrono::seconds(1));

 protected:
  appkit::Level OpenWindow() override;
  void CloseWindow() override;
  appkit::Reply TakeAccepted(const rt::Event& event) override;

 private:
  void BindFields();
  void ShowListOf(kd70::DeskReport report);
  void Calculate();
  // Waits for the report with the progress box shown; false when the user
  // stopped it.
  bool WaitWithProgress(ReportRun& run, kd70::DeskReport report);
  // Solvers and reviewers are shown with their names, by the staff-type setting.
  void NameStaff(kd70::DeskReport report, kd70::ReportResult& result);
  void ExportCsv();
  void ExportPdf();
  // Where to write an export; nothing when the user cancelled.
  std::optional<std::string> ChooseFile(const char* filters);
  kd70::DeskReport ChosenReport() const;
  kd70::ReportFilters FiltersOnScreen() const;
  // The user's last choice: kept as one text in a user variable of their own.
  std::string ChoiceVariable() const;
  void RestoreChoice();
  void KeepChoice();

  // The window's locals (LOC:…).
  rt::Text<2> report_;
  rt::Date from_;
  rt::Date to_;
  rt::Text<20> client_;
  rt::Text<20> application_;
  rt::Text<20> reviewer_;
  rt::Text<12> support_type_;
  std::string summary_;

  // The report on screen, as it was calculated.
  std::chrono::milliseconds progress_after_;
  StaffTable staff_table_ = StaffTable::kEmployees;
  bool files_open_ = false;
  std::optional<ReportTable> shown_;
  rt::ChartData shown_chart_;
  std::string shown_title_;
  std::string shown_subtitle_;
};

}  // namespace zorva
