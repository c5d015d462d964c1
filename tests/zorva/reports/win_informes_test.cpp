// The reports window driven as a desk's head uses it over a real database:
// a report's table and chart, the list of its family, the period checked,
// the CSV written through the file dialog and the last choice kept per user.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/db/slow_sqlite_reads.h"
#include "tests/zorva/reviewer/reviewer_fixture.h"
#include "zorva/reports/win_informes.h"
#include "zorva/windows/win_informes_window.h"

namespace {

namespace ui = zorva::win_informes;
using Strings = std::vector<std::string>;

// Two requests of 2026: 1 (client C1, reviewer E1) solved on its second
// response after 90 minutes, 2 (client C2) open with one response without
// minutes.
class WinInformes : public brw_rso_test::BrwRsoTest {
 protected:
  void SetUp() override {
    BrwRsoTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    exec(
        "INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, IDTERCERO, REVISOR, COD_SOPORTE, "
        "FECHA_REQUERIMIENTO) VALUES (1, '2026-03-02', 'C1', 'E1', 'S1', '2026-03-02 08:00:00.00'),"
        "(2, '2026-03-10', 'C2', 'E1', 'S2', '2026-03-10 09:00:00.00')");
    // By solver, E1 has 30 + 60 = 90 minutes in two responses and E2 has 0 minutes in one. The
    // tests below count on these sums, so a changed row here changes their expected tables.
    exec(
        "INSERT INTO RSOS (CODACCIDENTE, CNS, FECHA_RTA, INDDEFINTIVA, TIEMPO, IDFUNCIONARIO, "
        "TPSOLUCION) VALUES (1, 1, '2026-03-02 09:00:00.00', '3', 30, 'E1', 'Directa'),"
        "(1, 2, '2026-03-02 09:30:00.00', '1', 60, 'E1', 'Directa'),"
        "(2, 1, '2026-03-11 10:00:00.00', '2', 0, 'E2', 'Propuesta')");
    add_group_rights(zorva::kWinInformesProcedure, "11100");
  }

  // Starts the window through its exported function, on a new thread kept in thread_ for later
  // waits. Returns 0 when no window came, which the callers check before going on.
  rt::WindowId OpenReports() {
    const zorva_export_function reports = reviewer_test::Export("ZORVA:WININFORMES");
    EXPECT_NE(reports, nullptr);
    thread_ = driver_.start([reports] { reports(); });
    auto window = driver_.wait_window(thread_);
    EXPECT_TRUE(window) << window.error();
    return window ? *window : 0;
  }

  // Chooses the report, types the period and presses the run button, in that order. Filters are
  // left as they are, so a test types them before calling this. A failed ASSERT here leaves only
  // this helper, not the test that called it.
  void Calculate(rt::WindowId window, const char* report, const char* from = "01/01/2026",
                 const char* to = "31/12/2026") {
    ASSERT_TRUE(driver_.choose_item(window, ui::kReport, report));
    ASSERT_TRUE(driver_.type(window, ui::kFrom, from));
    ASSERT_TRUE(driver_.type(window, ui::kTo, to));
    ASSERT_TRUE(driver_.press(window, ui::kRun));
  }

  // Keeps just the texts of the list's rows, the total row included, so that a whole table
  // compares in one step.
  std::vector<Strings> Cells(rt::WindowId window, const char* list) {
    std::vector<Strings> cells;
    for (const rt::ListRow& row : Rows(window, list)) {
      cells.push_back(row.cells);
    }
    return cells;
  }
};

TEST_P(WinInformes, EffortShowsItsTableWithTheTotalAndItsBars) {
  const rt::WindowId window = OpenReports();
  ASSERT_NE(window, 0);
  EXPECT_EQ(driver_.window(window)->state.caption, "Informes del Soporte");
  Calculate(window, "Esfuerzo por solucionador");
  // The columns after the solver are minutes, responses and responses without minutes. The total
  // adds them up: 90 + 0, 2 + 1 and 0 + 1.
  EXPECT_EQ(Cells(window, ui::kEffortList), (std::vector<Strings>{{"E1 Pérez Ana", "90", "2", "0"},
                                                                  {"E2", "0", "1", "1"},
                                                                  {"Total", "90", "3", "1"}}));
  // Each family of reports has its own list, and only the list of the report shown is visible.
  EXPECT_FALSE(State(window, ui::kEffortList).hidden);
  EXPECT_TRUE(State(window, ui::kOutcomeList).hidden);
  const auto chart = driver_.chart(window, ui::kChart);
  ASSERT_TRUE(chart) << chart.error();
  EXPECT_EQ(chart->style, rt::ChartStyle::kBars);
  // A known solver is shown with the name the staff rule gives; an unknown code alone.
  EXPECT_EQ(chart->labels, (Strings{"E1 Pérez Ana", "E2"}));
  ASSERT_EQ(chart->series.size(), 1u);
  EXPECT_EQ(chart->series[0].name, "Minutos");
  // The bars leave the total out: two labels, two values.
  EXPECT_EQ(chart->series[0].values, (std::vector<double>{90, 0}));
  EXPECT_EQ(State(window, ui::kChart).text, "Esfuerzo por solucionador");
  // The total is not counted as a row: the list holds three lines and the summary says 2.
  EXPECT_EQ(State(window, ui::kSummary).text, "Esfuerzo por solucionador: 2 filas.");
  Close(window);
}

TEST_P(WinInformes, OutcomeAndSolveTimeShowInTheirOwnLists) {
  const rt::WindowId window = OpenReports();
  ASSERT_NE(window, 0);
  Calculate(window, "Resultados por mes");
  EXPECT_TRUE(State(window, ui::kEffortList).hidden);
  EXPECT_FALSE(State(window, ui::kOutcomeList).hidden);
  // Both requests fall in March, which is labelled by its first day. One of the two is solved and
  // the other is still pending.
  EXPECT_EQ(Cells(window, ui::kOutcomeList),
            (std::vector<Strings>{{"2026-03-01", "2", "1", "1"}, {"Total", "2", "1", "1"}}));
  const auto lines = driver_.chart(window, ui::kChart);
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->style, rt::ChartStyle::kLines);
  EXPECT_EQ(lines->series.size(), 3u);
  // Request 1: from 08:00 to its final response at 09:30, an hour and a half.
  Calculate(window, "Tiempo de solución por revisor");
  EXPECT_FALSE(State(window, ui::kSolveTimeList).hidden);
  // Only request 1 is solved, so the median and the 90th percentile are the same single duration,
  // and the total repeats it.
  EXPECT_EQ(
      Cells(window, ui::kSolveTimeList),
      (std::vector<Strings>{{"E1 Pérez Ana", "1", "1,5", "1,5"}, {"Total", "1", "1,5", "1,5"}}));
  Close(window);
}

TEST_P(WinInformes, FiltersNarrowTheReport) {
  const rt::WindowId window = OpenReports();
  ASSERT_NE(window, 0);
  // The filter is typed before Calculate, which presses the run button at its end. What is left is
  // the single response of request 2, which has no minutes.
  ASSERT_TRUE(driver_.type(window, ui::kClient, "C2"));
  Calculate(window, "Esfuerzo por cliente");
  EXPECT_EQ(Cells(window, ui::kEffortList),
            (std::vector<Strings>{{"C2", "0", "1", "1"}, {"Total", "0", "1", "1"}}));
  Close(window);
}

TEST_P(WinInformes, APeriodEndingBeforeItStartsIsRefusedAndTheTableStays) {
  const rt::WindowId window = OpenReports();
  ASSERT_NE(window, 0);
  Calculate(window, "Esfuerzo por solucionador");
  const auto before = Cells(window, ui::kEffortList);
  // The answer is queued before the run, because the message comes up while the press is being
  // handled.
  driver_.answer_next_message(rt::kButtonOk);
  // The period runs from the first of June back to the first of May. The report asked for also
  // differs from the one shown, so a table filled in spite of the refusal would not match.
  Calculate(window, "Esfuerzo por cliente", "01/06/2026", "01/05/2026");
  const auto messages = driver_.messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().text, "La fecha final es anterior a la inicial.");
  EXPECT_EQ(Cells(window, ui::kEffortList), before);
  Close(window);
}

TEST_P(WinInformes, TheTableIsExportedAsASpanishSpreadsheetOpensIt) {
  const rt::WindowId window = OpenReports();
  ASSERT_NE(window, 0);
  Calculate(window, "Tiempo de solución por revisor");
  // The engine is part of the name, so the runs on the two engines do not write to the same file.
  const std::filesystem::path path =
      std::filesystem::path(::testing::TempDir()) /
      (std::string{"informe_"} + (on_postgres() ? "pg" : "sqlite") + ".csv");
  driver_.answer_next_file(path.string());
  ASSERT_TRUE(driver_.press(window, ui::kExportCsv));
  // Read as binary, so that the byte order mark and the CRLF line ends are compared exactly as
  // written.
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  EXPECT_EQ(content.str(),
            "\xEF\xBB\xBFRevisor;Resueltos;Mediana (h);Percentil 90 (h)\r\n"
            "E1 Pérez Ana;1;1,5;1,5\r\n"
            "Total;1;1,5;1,5\r\n");
  std::filesystem::remove(path);
  // A folder that is not there: said, and nothing else changes.
  driver_.answer_next_file("/nonexistent-folder/informe.csv");
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(window, ui::kExportCsv));
  ASSERT_FALSE(driver_.messages().empty());
  // rfind with position 0 tests for a prefix. The reason after the colon is left out of the
  // comparison, since its wording depends on the system.
  EXPECT_EQ(driver_.messages().back().text.rfind(
                "No se pudo guardar el archivo /nonexistent-folder/informe.csv: ", 0),
            0u)
      << driver_.messages().back().text;
  Close(window);
}

TEST_P(WinInformes, ThePdfGoesToTheFrontEndWithTheTableAndTheChart) {
  const rt::WindowId window = OpenReports();
  ASSERT_NE(window, 0);
  // The reviewer filter looks at the request, not at who answered. Both requests have reviewer E1,
  // so the response E2 gave to request 2 is still counted, as the Propuesta row below shows.
  ASSERT_TRUE(driver_.type(window, ui::kReviewer, "E1"));
  Calculate(window, "Esfuerzo por tipo de solución", "1/3/2026", "31/3/2026");
  driver_.answer_next_file("/tmp/informe.pdf");
  // Sets the front end's answer in advance: the driver records the request and reports success, so
  // the checks read the request and not a file.
  driver_.answer_next_pdf(true);
  ASSERT_TRUE(driver_.press(window, ui::kExportPdf));
  const auto exports = driver_.pdf_exports();
  ASSERT_EQ(exports.size(), 1u);
  const rt::PdfExportRequest& pdf = exports[0];
  EXPECT_EQ(pdf.path, "/tmp/informe.pdf");
  EXPECT_EQ(pdf.title, "Esfuerzo por tipo de solución");
  // The subtitle names the period and only the filter that was filled in.
  EXPECT_EQ(pdf.subtitle, "Periodo del 1/3/2026 al 31/3/2026; revisor E1");
  EXPECT_EQ(pdf.headers, (Strings{"Tipo de solución", "Minutos", "Respuestas", "Sin minutos"}));
  EXPECT_EQ(pdf.rows, (std::vector<Strings>{{"Directa", "90", "2", "0"},
                                            {"Propuesta", "0", "1", "1"},
                                            {"Total", "90", "3", "1"}}));
  // The document gets the same chart the window shows, compared whole.
  EXPECT_EQ(pdf.chart, *driver_.chart(window, ui::kChart));
  EXPECT_EQ(State(window, ui::kSummary).text, "Informe guardado en /tmp/informe.pdf");
  // A document the front end could not write says so.
  driver_.answer_next_file("/tmp/informe.pdf");
  driver_.answer_next_pdf(false);
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(window, ui::kExportPdf));
  ASSERT_FALSE(driver_.messages().empty());
  EXPECT_EQ(driver_.messages().back().text,
            "No se pudo guardar el documento PDF /tmp/informe.pdf.");
  Close(window);
}

// The choice has to outlive the window: the second one opens on a thread of its own and is read
// before anything is typed into it.
TEST_P(WinInformes, TheLastChoiceIsKeptForTheUser) {
  rt::WindowId window = OpenReports();
  ASSERT_NE(window, 0);
  ASSERT_TRUE(driver_.type(window, ui::kClient, "C1"));
  Calculate(window, "Resultados por semana", "02/03/2026", "29/03/2026");
  Close(window);
  window = OpenReports();
  ASSERT_NE(window, 0);
  EXPECT_EQ(State(window, ui::kReport).text, "Resultados por semana");
  // The date typed as 02/03/2026 comes back without its leading zeros, so it is compared in the
  // window's own format.
  EXPECT_EQ(State(window, ui::kFrom).text, "2/3/2026");
  EXPECT_EQ(State(window, ui::kTo).text, "29/3/2026");
  EXPECT_EQ(State(window, ui::kClient).text, "C1");
  // The list follows the restored report too: a weekly result belongs to the outcome family.
  EXPECT_FALSE(State(window, ui::kOutcomeList).hidden);
  Close(window);
}

// A report that takes longer than a second shows its box; "Cancelar" stops
// the statement and the window goes on with the table it showed. The report
// is held back on PostgreSQL by a lock the test takes on the responses; on
// SQLite, whose readers never wait for a lock, its statement over the
// responses is slowed down instead.
TEST_P(WinInformes, ALongReportStoppedFromItsBoxLeavesThePreviousTable) {
  const rt::WindowId window = OpenReports();
  ASSERT_NE(window, 0);
  Calculate(window, "Esfuerzo por solucionador");
  const std::vector<Strings> before = Cells(window, ui::kEffortList);
  // E1, E2 and the total. With a filled table, the later comparison shows that the rows were kept
  // and not merely that the list is empty.
  ASSERT_EQ(before.size(), 3u);
  std::optional<testdb::SlowSqliteReads> slow;
  // LOCK TABLE needs a transaction, which keeps the lock until the ROLLBACK below. ACCESS
  // EXCLUSIVE is the one mode that makes a plain SELECT wait on PostgreSQL.
  if (on_postgres()) {
    exec("BEGIN");
    exec("LOCK TABLE RSOS IN ACCESS EXCLUSIVE MODE");
  } else {
    slow.emplace("RSOS");
  }
  Calculate(window, "Esfuerzo por cliente");
  // While the report is held back, the window waited for on this thread is the box, so its id must
  // differ from the main window's.
  auto box = driver_.wait_window(thread_);
  ASSERT_TRUE(box) << box.error();
  ASSERT_NE(*box, window);
  EXPECT_EQ(State(*box, ui::kProgressText).text, "Calculando el informe «Esfuerzo por cliente»...");
  EXPECT_EQ(State(*box, ui::kProgressCancel).text, "Cancelar");
  ASSERT_TRUE(driver_.press(*box, ui::kProgressCancel));
  // The summary and the list are read only once the window is idle again, after the stopped
  // statement has been dealt with.
  ASSERT_TRUE(driver_.wait_idle(window));
  EXPECT_EQ(State(window, ui::kSummary).text, "Informe cancelado: Esfuerzo por cliente.");
  EXPECT_EQ(Cells(window, ui::kEffortList), before);
  // Stopping is the user's own choice: it is told in the summary line and raises no error message.
  EXPECT_TRUE(driver_.messages().empty());
  // The lock has to go before the next report, which reads the same table and would be held back
  // as well.
  if (on_postgres()) {
    exec("ROLLBACK");
  }
  // Ends the slowing down on SQLite; on PostgreSQL the optional is empty and this does nothing.
  slow.reset();
  // The window is there to use: the next report shows at once.
  Calculate(window, "Esfuerzo por cliente");
  EXPECT_EQ(Cells(window, ui::kEffortList),
            (std::vector<Strings>{
                {"C1", "90", "2", "0"}, {"C2", "0", "1", "1"}, {"Total", "90", "3", "1"}}));
  Close(window);
}

// The box shown at once, held back by a lock the test takes on the responses,
// which only PostgreSQL makes a reader wait for (both engines: the test
// above).
class WinInformesProgress : public WinInformes {
 protected:
  // The base is set up first because the engine is known only then; its own skip or failure is
  // left to stand.
  void SetUp() override {
    WinInformes::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    if (!on_postgres()) {
      GTEST_SKIP() << "SQLite's readers never wait for a lock";
    }
  }

  // The window with its box shown at once, the report held back.
  rt::WindowId OpenHeldBack() {
    // The lock is taken before the window starts and stays until the test itself runs ROLLBACK.
    // Opening the window must therefore not need the responses.
    exec("BEGIN");
    exec("LOCK TABLE RSOS IN ACCESS EXCLUSIVE MODE");
    // Runs the window class directly, not through the export OpenReports uses, so that a delay of
    // zero can be passed for the box. The tests then need not wait for the usual second.
    thread_ = driver_.start(
        [] { zorva::RunWindow<zorva::WinInformesWindow>(std::chrono::milliseconds{0}); });
    auto window = driver_.wait_window(thread_);
    EXPECT_TRUE(window) << window.error();
    return window ? *window : 0;
  }

  // The box the report shows while it runs.
  rt::WindowId Box() {
    // Call this only after the run button is pressed; before that, the thread has just the main
    // window to give.
    auto box = driver_.wait_window(thread_);
    EXPECT_TRUE(box) << box.error();
    return box ? *box : 0;
  }
};

TEST_P(WinInformesProgress, TheBoxStopsALongReportAndTheTableStays) {
  const rt::WindowId window = OpenHeldBack();
  ASSERT_NE(window, 0);
  ASSERT_TRUE(driver_.choose_item(window, ui::kReport, "Esfuerzo por solucionador"));
  ASSERT_TRUE(driver_.press(window, ui::kRun));
  const rt::WindowId box = Box();
  ASSERT_NE(box, window);
  EXPECT_EQ(State(box, ui::kProgressText).text,
            "Calculando el informe «Esfuerzo por solucionador»...");
  ASSERT_TRUE(driver_.press(box, ui::kProgressCancel));
  ASSERT_TRUE(driver_.wait_idle(window));
  EXPECT_EQ(State(window, ui::kSummary).text, "Informe cancelado: Esfuerzo por solucionador.");
  // No report was calculated earlier in this window, so the table that stays is the empty one.
  EXPECT_TRUE(Rows(window, ui::kEffortList).empty());
  EXPECT_TRUE(driver_.messages().empty());
  // Comes after the checks: the lock was still held while they ran, so the report can only have
  // ended by being stopped.
  exec("ROLLBACK");
  Close(window);
}

TEST_P(WinInformesProgress, TheBoxClosesByItselfWhenTheReportIsDone) {
  const rt::WindowId window = OpenHeldBack();
  ASSERT_NE(window, 0);
  ASSERT_TRUE(driver_.choose_item(window, ui::kReport, "Esfuerzo por solucionador"));
  ASSERT_TRUE(driver_.press(window, ui::kRun));
  const rt::WindowId box = Box();
  ASSERT_NE(box, window);
  // Releasing the lock lets the waiting statement finish. Nobody presses the box's button, so its
  // closing comes from the report's end.
  exec("ROLLBACK");
  ASSERT_TRUE(driver_.wait_closed(box));
  // The box closing is not yet the end of the work; the list is read once the main window is idle.
  ASSERT_TRUE(driver_.wait_idle(window));
  EXPECT_EQ(Cells(window, ui::kEffortList).back(), (Strings{"Total", "90", "3", "1"}));
  Close(window);
}

ZORVA_ON_BOTH_ENGINES(WinInformes);
// Instantiated on both engines like the rest; on SQLite these cases show as skipped.
ZORVA_ON_BOTH_ENGINES(WinInformesProgress);

}  // namespace
