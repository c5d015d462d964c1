/*
 * Lets the user pick one of nine support reports, a period and filters, calculates it and exports
 * the result to CSV or PDF. OpenWindow fills in default values, lays the user's kept choice over
 * them and leaves the exports disabled. Calculate checks the dates, runs the query through
 * ReportRun, and on success fills the list, the chart and the shown_ members. The exports read
 * those members and not the screen, so they write the report as it was calculated even if the
 * filters have been changed since. A cancelled or failed run leaves the earlier result in place.
 */
#include "zorva/reports/win_informes.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"
#include "platform/sql/thread_connection.h"
#include "zorva/module/exports.h"
#include "zorva/module/module_objects.h"
#include "zorva/reports/report_run.h"
#include "zorva/windows/win_informes_window.h"

namespace zorva {
namespace {

namespace ui = win_informes;
using kd70::DeskReport;
using kd70::ReportFamily;

// Kind and description go with the variable both when RestoreChoice reads it and when KeepChoice
// writes it, so the two calls describe the same variable.
constexpr const char* kVariableKind = "Alfanumerica";
constexpr const char* kVariableDescription = "Ultima eleccion de Informes del Soporte";
// Stands between the seven parts of the kept choice; Split and KeepChoice must agree on it.
constexpr char kSeparator = '|';
// Highest report number accepted, from the screen or from the kept choice. Numbers start at 1
// while DeskReport values start at 0, so a new report needs this raised as well.
constexpr int kReportCount = 9;
constexpr std::size_t kStaffNameWidth = 45;
// The user event by which a report's thread says it is done.
constexpr int kReportDone = 18001;

// Constructed when the module loads, which ties the exported name to WinInformes without a call
// from elsewhere in this code.
const ExportRegistration kWinInformesExport{"ZORVA:WININFORMES", &WinInformes};

// Names the window's procedure and the controls that the frame is to treat as securable. A control
// added to the layout does not join them until it is listed here.
FrameDefinition Definition() {
  FrameDefinition definition;
  definition.procedure = kWinInformesProcedure;
  definition.securable = {
      ui::kReport,        ui::kFrom,     ui::kTo,          ui::kRun,        ui::kClient,
      ui::kApplication,   ui::kReviewer, ui::kSupportType, ui::kEffortList, ui::kOutcomeList,
      ui::kSolveTimeList, ui::kChart,    ui::kExportCsv,   ui::kExportPdf,  ui::kClose,
      ui::kHelp};
  return definition;
}

// Starts with one empty part and opens another at each separator, so empty fields keep their
// place: "a||b" gives "a", "" and "b". The result has one part more than the text has separators.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == kSeparator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// Reads an unsigned decimal number. Signs, blanks and an empty text give nothing, and the limit of
// nine digits keeps the value at or below 999999999, so std::stoi cannot overflow a 32-bit int.
std::optional<int> Number(const std::string& text) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoi(text);
}

// The picture is parsed on the first call and reused by later ones.
std::string DayText(rt::Date date) {
  static const std::optional<rt::Picture> picture = rt::Picture::parse("@d6");
  return picture->format(rt::FieldValue{date});
}

// The period and the filters in force, as the document's line under its title.
std::string Subtitle(const kd70::ReportFilters& filters, const std::string& application) {
  // With a client "C01" and a reviewer "ANA" the line reads "Periodo del … al …; cliente C01;
  // revisor ANA". Filters left empty add nothing, not even their separator.
  std::string text = "Periodo del " + DayText(filters.from) + " al " + DayText(filters.to);
  const auto add = [&text](const char* name, const std::string& value) {
    if (!value.empty()) {
      text += std::string{"; "} + name + " " + value;
    }
  };
  add("cliente", filters.client);
  // Taken from the parameter and not from filters.application, because the caller passes the text
  // the control shows in place of the value used for filtering.
  add("aplicativo", application);
  add("revisor", filters.reviewer);
  add("tipo de soporte", filters.support_type);
  return text;
}

}  // namespace

void WinInformes() {
  RunWindow<WinInformesWindow>();
}

// progress_after is how long Calculate waits for a report before it shows the progress box; a
// short value makes the box appear almost at once.
WinInformesWindow::WinInformesWindow(std::chrono::milliseconds progress_after)
    : Frame(Definition(), ui::Layout()), progress_after_(progress_after) {
  SetCancelControl(control(ui::kClose));
}

// Order matters here: default values first, then the kept choice over them, then binding and
// display, so the first picture of the window already shows the restored values.
appkit::Level WinInformesWindow::OpenWindow() {
  kd70::FileManagers& files = kd70::Access();
  files.EMP.Open();
  files.FUN.Open();
  // Tells CloseWindow that there is something to close; it stays false if the window never gets
  // this far.
  files_open_ = true;
  Open();
  // Read once per opening, so a change of the staff-type setting reaches NameStaff the next time
  // the window is opened.
  staff_table_ = StaffTableOf(ReadStaffTypeSetting());
  // This year until today, unless the user chose otherwise before.
  const rt::Date today = rt::today();
  // Opened on 15 May, the period runs from 1 January of that year to 15 May.
  from_ = *rt::Date::from_ymd(today.year(), 1, 1);
  to_ = today;
  report_ = "1";
  RestoreChoice();
  BindFields();
  window().display();
  ShowListOf(ChosenReport());
  summary_ = "Elija el informe y el periodo y pulse Calcular.";
  window().display(control(ui::kSummary));
  // There is nothing to export until Calculate has succeeded once; it enables both buttons.
  window().disable(control(ui::kExportCsv));
  window().disable(control(ui::kExportPdf));
  window().select(control(ui::kReport));
  return appkit::Level::kBenign;
}

// Clearing the flag makes a second call harmless, as each manager is then closed once per opening.
void WinInformesWindow::CloseWindow() {
  if (files_open_) {
    kd70::Access().EMP.Close();
    kd70::Access().FUN.Close();
    files_open_ = false;
  }
}

// Only these two reports carry a staff code as their row label; in the others the label is left
// alone. The name is appended after the code, so "JP" becomes "JP" plus a blank and the name, and
// a code without a name stays as it is. It changes the result in place and so must run before
// TableOf and ChartOf, or table and chart would show bare codes.
void WinInformesWindow::NameStaff(DeskReport report, kd70::ReportResult& result) {
  if (report != DeskReport::kEffortBySolver && report != DeskReport::kSolveTimeByReviewer) {
    return;
  }
  for (kd70::ReportRow& row : result.rows) {
    if (row.label.empty()) {
      continue;
    }
    const std::string name =
        std::string{rt::trim(StaffDisplayName(staff_table_, row.label, kStaffNameWidth))};
    if (!name.empty()) {
      row.label += " " + name;
    }
  }
}

// The controls work on these members directly: code that changes a bound member, such as summary_,
// must display its control for the user to see it.
void WinInformesWindow::BindFields() {
  rt::Window& shown = window();
  shown.bind(control(ui::kReport), report_);
  shown.bind(control(ui::kFrom), from_);
  shown.bind(control(ui::kTo), to_);
  shown.bind(control(ui::kClient), client_);
  shown.bind(control(ui::kApplication), application_);
  shown.bind(control(ui::kReviewer), reviewer_);
  shown.bind(control(ui::kSupportType), support_type_);
  shown.bind(control(ui::kSummary), summary_);
}

appkit::Reply WinInformesWindow::TakeAccepted(const rt::Event& event) {
  const rt::ControlId source = event.control;
  if (source == control(ui::kRun)) {
    Calculate();
  } else if (source == control(ui::kExportCsv)) {
    ExportCsv();
  } else if (source == control(ui::kExportPdf)) {
    ExportPdf();
  } else if (source == control(ui::kReport)) {
    // Brings the new choice into report_ first; ChosenReport would otherwise still read the
    // previous one.
    window().update(control(ui::kReport));
    ShowListOf(ChosenReport());
  } else {
    return Frame::TakeAccepted(event);
  }
  return appkit::Reply::kConsumed;
}

// Turns the number on screen into the enum value one below it: "1" gives 0 and "9" gives 8. Text
// that is no number, or one outside 1 to 9, falls back to the first report, so the cast stays
// within the nine reports.
DeskReport WinInformesWindow::ChosenReport() const {
  const std::optional<int> number = Number(report_.str());
  return static_cast<DeskReport>(number && *number >= 1 && *number <= kReportCount ? *number - 1
                                                                                   : 0);
}

kd70::ReportFilters WinInformesWindow::FiltersOnScreen() const {
  kd70::ReportFilters filters;
  filters.from = from_;
  filters.to = to_;
  filters.client = client_.str();
  filters.application = application_.str();
  filters.reviewer = reviewer_.str();
  filters.support_type = support_type_.str();
  return filters;
}

// Hides the lists that belong to the other families. The lists share no rows: Calculate fills the
// one that matches its report.
void WinInformesWindow::ShowListOf(DeskReport report) {
  const ReportFamily family = kd70::FamilyOf(report);
  window().hide(control(ui::kEffortList), family != ReportFamily::kEffort);
  window().hide(control(ui::kOutcomeList), family != ReportFamily::kOutcome);
  window().hide(control(ui::kSolveTimeList), family != ReportFamily::kSolveTime);
}

// Works in stages, and each one that fails returns before anything of the earlier result is
// replaced. Kept choice, list, chart and shown_ change only once the result is known to be good.
void WinInformesWindow::Calculate() {
  if (!window().update()) {
    return;
  }
  if (from_.is_null() || to_.is_null()) {
    ModuleErrors().Message("Escriba la fecha inicial y la final del periodo.",
                           rt::MessageIcon::kExclamation);
    // Puts the cursor on the date that is missing, the initial one first when both are.
    window().select(control(from_.is_null() ? ui::kFrom : ui::kTo));
    return;
  }
  // Equal dates pass, so a period of a single day is allowed.
  if (to_ < from_) {
    ModuleErrors().Message("La fecha final es anterior a la inicial.",
                           rt::MessageIcon::kExclamation);
    window().select(control(ui::kTo));
    return;
  }
  // Read once, so the query, the list, the chart and the title all speak of the same report.
  const DeskReport report = ChosenReport();
  ReportRun run(sqldb::database(), report, FiltersOnScreen());
  // The box appears only when the report is not done within progress_after_; a quick report
  // finishes without it.
  if (!run.Done(progress_after_) && !WaitWithProgress(run, report)) {
    summary_ = "Informe cancelado: " + ReportTitle(report) + ".";
    window().display(control(ui::kSummary));
    return;
  }
  kd70::ReportResult result = run.Result();
  if (!result.ok) {
    ModuleErrors().Message("No se pudo calcular el informe: " + result.error,
                           rt::MessageIcon::kError);
    return;
  }
  // Kept only after a successful run, so a cancelled or failed choice does not come back at the
  // next opening.
  KeepChoice();
  NameStaff(report, result);
  ReportTable table = TableOf(report, result);
  const char* list = kd70::FamilyOf(report) == ReportFamily::kEffort    ? ui::kEffortList
                     : kd70::FamilyOf(report) == ReportFamily::kOutcome ? ui::kOutcomeList
                                                                        : ui::kSolveTimeList;
  // Called again here so that the list about to be filled is the visible one.
  ShowListOf(report);
  window().set_rows(control(list), ListRowsOf(table));
  window().select_row(control(list), 1);
  shown_chart_ = ChartOf(report, result);
  shown_title_ = ReportTitle(report);
  // The application appears with the text its control shows. With no application chosen an empty
  // text is passed, which Subtitle leaves out.
  shown_subtitle_ = Subtitle(
      FiltersOnScreen(),
      application_.str().empty() ? std::string{} : window().state(control(ui::kApplication)).text);
  window().set_chart(control(ui::kChart), shown_chart_);
  window().set_text(control(ui::kChart), shown_title_);
  summary_ = ReportTitle(report) + ": " + std::to_string(result.rows.size()) +
             (result.rows.size() == 1 ? " fila." : " filas.");
  window().display(control(ui::kSummary));
  // Moved last, because the list above is built from the same table. From here on the export
  // methods have something to write.
  shown_ = std::move(table);
  window().enable(control(ui::kExportCsv));
  window().enable(control(ui::kExportPdf));
}

// The filters text alternates a description and its pattern, separated by '|'.
std::optional<std::string> WinInformesWindow::ChooseFile(const char* filters) {
  rt::FileDialogFlags flags;
  flags.save = true;
  flags.keep_directory = true;
  return rt::file_dialog("Exportar el informe", filters, flags);
}

// Runs its own event loop on the progress box. The report's end arrives as a user event and
// returns true; the cancel button, closing the box, a close-down or the end of the loop all lead
// to cancelling the run.
bool WinInformesWindow::WaitWithProgress(ReportRun& run, DeskReport report) {
  rt::Window box(win_informes::ProgressLayout());
  box.set_text(box.control(ui::kProgressText),
               "Calculando el informe «" + ReportTitle(report) + "»...");
  box.open();
  // Lets the report's end wake the same loop that listens to the user, so neither has to be
  // polled.
  run.PostWhenDone(box.id(), rt::Event::user(kReportDone));
  while (const std::optional<rt::Event> event = box.accept()) {
    if (event->kind == rt::EventKind::kUser && event->number == kReportDone) {
      box.close();
      return true;
    }
    if ((event->kind == rt::EventKind::kAccepted &&
         event->control == box.control(ui::kProgressCancel)) ||
        event->kind == rt::EventKind::kCloseWindow || event->kind == rt::EventKind::kCloseDown) {
      break;
    }
  }
  // Reached only when the wait was given up; a report that ended by itself has already returned
  // above.
  run.Cancel();
  box.close();
  return false;
}

// Builds the document from what Calculate stored, so title, filters, rows and chart belong
// together.
void WinInformesWindow::ExportPdf() {
  if (!shown_) {
    return;
  }
  const std::optional<std::string> path = ChooseFile("Documentos PDF|*.pdf|Todos los archivos|*.*");
  if (!path) {
    return;
  }
  rt::PdfExportRequest document;
  document.path = *path;
  document.title = shown_title_;
  document.subtitle = shown_subtitle_;
  document.headers = shown_->headers;
  document.rows = shown_->rows;
  document.chart = shown_chart_;
  if (!rt::export_pdf(document)) {
    ModuleErrors().Message("No se pudo guardar el documento PDF " + *path + ".",
                           rt::MessageIcon::kError);
    return;
  }
  summary_ = "Informe guardado en " + *path;
  window().display(control(ui::kSummary));
}

void WinInformesWindow::ExportCsv() {
  if (!shown_) {
    return;
  }
  const std::optional<std::string> path = ChooseFile("Archivos CSV|*.csv|Todos los archivos|*.*");
  if (!path) {
    return;
  }
  // Binary mode keeps the CR LF line ends of CsvOf from being translated; an existing file is
  // emptied first.
  std::ofstream file(*path, std::ios::binary | std::ios::trunc);
  const std::string csv = CsvOf(*shown_);
  file.write(csv.data(), static_cast<std::streamsize>(csv.size()));
  // Closed before the check, since buffered bytes may be written only now. The one test below then
  // covers a failure to open, to write or to close.
  file.close();
  if (!file) {
    ModuleErrors().Message("No se pudo guardar el archivo " + *path + ": " + std::strerror(errno),
                           rt::MessageIcon::kError);
    return;
  }
  summary_ = "Informe guardado en " + *path;
  window().display(control(ui::kSummary));
}

// The user's code is part of the name, so each user has a variable of their own.
std::string WinInformesWindow::ChoiceVariable() const {
  return "Zorva:WinInformes:" + kd70::VLX.USUARIO.str();
}

// Restores everything or nothing. The text is split and its numbers are checked before any member
// is assigned, so a choice that does not fit leaves the default values of OpenWindow untouched.
// For example, "3|80000|80030||||" has seven parts: report 3, two date serials and four empty
// filters.
void WinInformesWindow::RestoreChoice() {
  const std::string kept =
      drav::LEERVSV(ChoiceVariable(), 0, kVariableDescription, kVariableKind, "");
  const std::vector<std::string> parts = Split(kept);
  if (parts.size() != 7) {
    return;
  }
  const std::optional<int> report = Number(parts[0]);
  const std::optional<int> from = Number(parts[1]);
  const std::optional<int> to = Number(parts[2]);
  if (!report || !from || !to || *report < 1 || *report > kReportCount) {
    return;
  }
  report_ = parts[0];
  from_ = rt::Date{*from};
  to_ = rt::Date{*to};
  client_ = parts[3];
  application_ = parts[4];
  reviewer_ = parts[5];
  support_type_ = parts[6];
}

// Writes the parts in the order RestoreChoice reads them; the two must change together. Dates go
// as serial numbers, which do not depend on a display format, and Calculate has already refused
// null ones.
void WinInformesWindow::KeepChoice() {
  const std::string value = report_.str() + kSeparator + std::to_string(from_.serial()) +
                            kSeparator + std::to_string(to_.serial()) + kSeparator + client_.str() +
                            kSeparator + application_.str() + kSeparator + reviewer_.str() +
                            kSeparator + support_type_.str();
  drav::WriteUserVariable(ChoiceVariable(), kVariableDescription, kVariableKind, value);
}

}  // namespace zorva
