// A report written as a PDF document by the Qt front end: a real PDF file
// with its table and chart, and the same page painted into a picture (saved
// under scripts/screenshot to look at).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/qt/report_pdf.h"

namespace {

rt::PdfExportRequest Report(std::string path) {
  rt::PdfExportRequest report;
  report.path = std::move(path);
  report.title = "Resultados por semana";
  report.subtitle = "Periodo del 29/12/2025 al 11/1/2026";
  report.headers = {"Semana desde", "Abiertos", "Resueltos", "Pendientes al cierre"};
  report.rows = {
      {"2025-12-29", "2", "2", "2"}, {"2026-01-05", "2", "2", "2"}, {"Total", "4", "4", "2"}};
  report.chart.style = rt::ChartStyle::kLines;
  report.chart.labels = {"2025-12-29", "2026-01-05"};
  report.chart.series = {
      {"Abiertos", {2, 2}}, {"Resueltos", {2, 2}}, {"Pendientes al cierre", {2, 2}}};
  return report;
}

TEST(ReportPdf, WritesAPdfDocumentAtThePath) {
  const std::filesystem::path path =
      std::filesystem::path(::testing::TempDir()) / "zorva_report_pdf_test.pdf";
  std::filesystem::remove(path);
  ASSERT_TRUE(qtfe::write_report_pdf(Report(path.string())));
  std::ifstream file(path, std::ios::binary);
  std::string start(5, '\0');
  file.read(start.data(), 5);
  EXPECT_EQ(start, "%PDF-");
  // The chart is drawn as vector paths: well beyond an empty page.
  EXPECT_GT(std::filesystem::file_size(path), 4000u);
  std::filesystem::remove(path);
}

TEST(ReportPdf, AFolderThatIsNotThereIsReportedNotWritten) {
  EXPECT_FALSE(qtfe::write_report_pdf(Report("/nonexistent-folder/informe.pdf")));
}

TEST(ReportPdf, ThePagePaintsItsTableAndChart) {
  QImage page(794, 1123, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    qtfe::paint_report(painter, QRect(40, 40, 714, 1043), Report(""));
  }
  // Something drawn in the table's band and in the chart's below it.
  const auto inked = [&page](int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < page.width(); ++x) {
        if (page.pixel(x, y) != qRgb(255, 255, 255)) {
          return true;
        }
      }
    }
    return false;
  };
  EXPECT_TRUE(inked(40, 160));
  EXPECT_TRUE(inked(200, 500));
  EXPECT_FALSE(inked(700, 1123));
  if (const char* folder = std::getenv("ZORVA_SCREENSHOTS"); folder != nullptr) {
    EXPECT_TRUE(page.save(QString::fromUtf8(folder) + "/informe-pdf-pagina.png"));
  }
}

}  // namespace
