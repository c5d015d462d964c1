/*
 * Feeds one chart widget with titles and data. The constructor sets the fixed look; set_data then
 * rebuilds everything below the title on each call, dropping the old series and axes, making a
 * label axis and a figure axis, and hanging the new bars or lines on both. The chart owns what is
 * added to it, so nothing is kept here but a copy of the data.
 */
#include "platform/qt/chart_view.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace qtfe {
namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

ChartView::ChartView(QWidget* parent) : QChartView(new QChart, parent) {
  setRenderHint(QPainter::Antialiasing);
  chart()->legend()->setAlignment(Qt::AlignBottom);
  chart()->setMargins(QMargins(4, 4, 4, 4));
}

void ChartView::set_title(const QString& title) {
  chart()->setTitle(title);
}

void ChartView::set_data(const rt::ChartData& data) {
  data_ = data;
  QChart* shown = chart();
  shown->removeAllSeries();
  // removeAxis hands the axis back to the caller, so it has to be deleted here or each refresh
  // would leak two.
  for (QAbstractAxis* axis : shown->axes()) {
    shown->removeAxis(axis);
    delete axis;
  }
  QStringList labels;
  for (const std::string& label : data.labels) {
    labels << qs(label);
  }
  auto* categories = new QBarCategoryAxis;
  categories->append(labels);
  auto* figures = new QValueAxis;
  figures->setLabelFormat("%.0f");
  shown->addAxis(categories, Qt::AlignBottom);
  shown->addAxis(figures, Qt::AlignLeft);
  double highest = 0;
  if (data.series.empty()) {
    // Nothing to draw: only the axes.
  } else if (data.style == rt::ChartStyle::kBars) {
    auto* bars = new QBarSeries;
    for (const rt::ChartSeries& series : data.series) {
      auto* set = new QBarSet(qs(series.name));
      for (double value : series.values) {
        *set << value;
        highest = std::max(highest, value);
      }
      bars->append(set);
    }
    shown->addSeries(bars);
    bars->attachAxis(categories);
    bars->attachAxis(figures);
  } else {
    for (const rt::ChartSeries& series : data.series) {
      auto* line = new QLineSeries;
      line->setName(qs(series.name));
      line->setPointsVisible(true);
      for (std::size_t i = 0; i < series.values.size(); ++i) {
        // Category i is centred on x = i, so the point's index puts it over its label.
        line->append(static_cast<double>(i), series.values[i]);
        highest = std::max(highest, series.values[i]);
      }
      shown->addSeries(line);
      line->attachAxis(categories);
      line->attachAxis(figures);
    }
  }
  // A tenth of headroom: a highest value of 50 gives 0 to 55 before rounding to nice numbers. With
  // nothing above zero, 0 to 1 keeps the range from being empty.
  figures->setRange(0, highest > 0 ? highest * 1.1 : 1);
  figures->applyNiceNumbers();
  shown->legend()->setVisible(!data.series.empty());
}

}  // namespace qtfe
