/*
 * Lays out a report as title, subtitle, table and chart, and writes it to a PDF. write_report_pdf
 * opens the A4 file and gives paint_report a painter with the size of the printable area;
 * paint_report works down that area with a single y and starts a new page when the next row or the
 * chart would cross the bottom. Without a page device it stays on one page and stops at what no
 * longer fits.
 */
#include "platform/qt/report_pdf.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <vector>

#include "platform/qt/chart_view.h"
#include "platform/qt/fonts.h"

namespace qtfe {
namespace {

// Screen pixels: the chart and the texts keep the sizes they have on screen.
constexpr int kResolution = 96;
constexpr int kPadding = 6;
constexpr int kChartHeight = 360;

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// A column starts at its header's width and grows to its widest cell, with padding on both sides.
// Rows may be shorter than the header; cells beyond the last header are ignored.
std::vector<int> ColumnWidths(const QFontMetrics& bold, const QFontMetrics& plain,
                              const rt::PdfExportRequest& report, int room) {
  std::vector<int> widths(report.headers.size(), 0);
  for (std::size_t c = 0; c < widths.size(); ++c) {
    widths[c] = bold.horizontalAdvance(qs(report.headers[c])) + 2 * kPadding;
    for (const auto& row : report.rows) {
      if (c < row.size()) {
        widths[c] = std::max(widths[c], plain.horizontalAdvance(qs(row[c])) + 2 * kPadding);
      }
    }
  }
  int total = 0;
  for (int width : widths) {
    total += width;
  }
  // A table wider than the page gives up width in proportion.
  if (total > room && total > 0) {
    for (int& width : widths) {
      // Widths 100, 200 and 400 with room for 500 become 71, 142 and 285; rounding down keeps
      // their sum, 498, within the room.
      width = width * room / total;
    }
  }
  return widths;
}

void PaintRow(QPainter& painter, int x, int y, int height, const std::vector<int>& widths,
              const std::vector<std::string>& cells) {
  for (std::size_t c = 0; c < widths.size() && c < cells.size(); ++c) {
    const QRect cell(x + kPadding, y, widths[c] - 2 * kPadding, height);
    // The first column names the row; the figures line up on their units.
    painter.drawText(cell, Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight),
                     painter.fontMetrics().elidedText(qs(cells[c]), Qt::ElideRight, cell.width()));
    x += widths[c];
  }
}

}  // namespace

void paint_report(QPainter& painter, const QRect& page, const rt::PdfExportRequest& report,
                  QPagedPaintDevice* pages) {
  QFont plain = window_font("Arial", 9);
  QFont bold = plain;
  bold.setBold(true);
  QFont title = window_font("Arial", 14);
  title.setBold(true);
  int y = page.top();
  painter.setFont(title);
  painter.drawText(QRect(page.left(), y, page.width(), painter.fontMetrics().height()),
                   Qt::AlignLeft, qs(report.title));
  y += painter.fontMetrics().height() + kPadding;
  painter.setFont(plain);
  painter.drawText(QRect(page.left(), y, page.width(), painter.fontMetrics().height()),
                   Qt::AlignLeft, qs(report.subtitle));
  y += painter.fontMetrics().height() + 2 * kPadding;

  const std::vector<int> widths =
      ColumnWidths(QFontMetrics(bold), QFontMetrics(plain), report, page.width());
  const int row_height = QFontMetrics(plain).height() + kPadding;
  int table_width = 0;
  for (int width : widths) {
    table_width += width;
  }
  // Captures y by reference and moves it below the header line, so each new page can call it
  // again. It leaves the plain font set for the rows that follow.
  const auto header = [&] {
    painter.setFont(bold);
    PaintRow(painter, page.left(), y, row_height, widths, report.headers);
    y += row_height;
    painter.drawLine(page.left(), y, page.left() + table_width, y);
    painter.setFont(plain);
  };
  header();
  for (std::size_t r = 0; r < report.rows.size(); ++r) {
    if (y + row_height > page.bottom()) {
      if (pages == nullptr || !pages->newPage()) {
        return;
      }
      y = page.top();
      header();
    }
    // The total stands apart under a line.
    if (r + 1 == report.rows.size()) {
      painter.drawLine(page.left(), y, page.left() + table_width, y);
      // Set after the page check, because header() goes back to the plain font; a total that opens
      // a new page is still bold.
      painter.setFont(bold);
    }
    PaintRow(painter, page.left(), y, row_height, widths, report.rows[r]);
    y += row_height;
  }
  painter.setFont(plain);
  y += 2 * kPadding;
  // The height is two thirds of the width until the cap applies: a page 480 wide gives 320, one
  // 680 wide gives 453 and so 360.
  const int height = std::min(kChartHeight, page.width() * 2 / 3);
  if (y + height > page.bottom()) {
    if (pages == nullptr || !pages->newPage()) {
      return;
    }
    y = page.top();
  }
  // A widget without a parent, alive only for this drawing; being a widget, it needs the
  // QApplication and the GUI thread.
  ChartView chart(nullptr);
  chart.set_title(qs(report.title));
  chart.set_data(report.chart);
  chart.resize(page.width(), height);
  // As a widget: its pending resize reaches the chart before it is drawn.
  static_cast<QWidget&>(chart).render(&painter, QPoint(page.left(), y));
}

bool write_report_pdf(const rt::PdfExportRequest& report) {
  QPdfWriter writer(qs(report.path));
  // The printable area is later asked for at this same resolution, so the page rectangle and the
  // painter share their units: the 180 mm between the side margins come to about 680 pixels.
  writer.setResolution(kResolution);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
  writer.setTitle(qs(report.title));
  writer.setCreator(QStringLiteral("ZORVA"));
  QPainter painter;
  if (!painter.begin(&writer)) {
    return false;
  }
  // The painter starts at the page's printable area, inside its margins.
  const QRect area = writer.pageLayout().paintRectPixels(kResolution);
  paint_report(painter, QRect(QPoint(0, 0), area.size()), report, &writer);
  // Ending the painter finishes the document, and its result is what the caller gets.
  return painter.end();
}

}  // namespace qtfe
