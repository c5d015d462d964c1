#pragma once

#include <QRect>

#include "platform/runtime/dialogs.h"

class QPainter;
class QPagedPaintDevice;

namespace qtfe {

// Paints a report inside `page`: its title, the line under it, its table
// (the total last) and its chart below, drawn as the screen draws charts.
// With `pages`, rows and the chart that do not fit go on new pages; without,
// what does not fit is left out.
void paint_report(QPainter& painter, const QRect& page, const rt::PdfExportRequest& report,
                  QPagedPaintDevice* pages = nullptr);

// Writes the report as an A4 PDF document at its path. False when the file
// cannot be written.
bool write_report_pdf(const rt::PdfExportRequest& report);

}  // namespace qtfe
