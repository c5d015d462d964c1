// A chart control as Qt Charts draws it: the series it was given, as bars
// or lines along its labels, and the same data replaced in place.
#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>

#include "platform/qt/chart_view.h"

namespace {

// Two series over three labels, with a zero and a fraction among the values so that a skipped
// point or a rounding would show.
rt::ChartData Data(rt::ChartStyle style) {
  rt::ChartData data;
  data.style = style;
  data.labels = {"E1", "E2", "E3"};
  data.series = {{"Minutos", {90, 0, 12.5}}, {"Respuestas", {2, 1, 3}}};
  return data;
}

// The labels on the horizontal category axis, or an empty list when the chart has no such axis.
QStringList Categories(const QChart& chart) {
  for (QAbstractAxis* axis : chart.axes(Qt::Horizontal)) {
    if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis)) {
      return categories->categories();
    }
  }
  return {};
}

TEST(ChartView, BarsAreGroupedByLabelOneSetPerSeries) {
  qtfe::ChartView view(nullptr);
  view.set_title("Esfuerzo por solucionador");
  view.set_data(Data(rt::ChartStyle::kBars));
  const QChart& chart = *view.chart();
  EXPECT_EQ(chart.title(), "Esfuerzo por solucionador");
  EXPECT_EQ(Categories(chart), (QStringList{"E1", "E2", "E3"}));
  // Both data series share one QBarSeries, as a set each; that is what puts their bars side by
  // side at a label.
  ASSERT_EQ(chart.series().size(), 1);
  auto* bars = qobject_cast<QBarSeries*>(chart.series().at(0));
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->count(), 2);
  EXPECT_EQ(bars->barSets().at(0)->label(), "Minutos");
  EXPECT_EQ(bars->barSets().at(0)->at(2), 12.5);
  EXPECT_EQ(bars->barSets().at(1)->at(0), 2);
}

TEST(ChartView, LinesRunAlongTheLabelsAndNewDataReplacesTheOld) {
  qtfe::ChartView view(nullptr);
  view.set_data(Data(rt::ChartStyle::kBars));
  view.set_data(Data(rt::ChartStyle::kLines));
  const QChart& chart = *view.chart();
  ASSERT_EQ(chart.series().size(), 2);
  // One axis each way: the axes made for the bars must go with them, or there would be more than
  // two here.
  EXPECT_EQ(chart.axes().size(), 2);
  auto* line = qobject_cast<QLineSeries*>(chart.series().at(1));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->name(), "Respuestas");
  ASSERT_EQ(line->count(), 3);
  // x is the label's position from 0, so the third value of "Respuestas", 3, lies at (2, 3).
  EXPECT_EQ(line->at(2), QPointF(2, 3));
  // Default data has no series, which empties the chart and hides its legend.
  view.set_data({});
  EXPECT_TRUE(view.chart()->series().isEmpty());
  EXPECT_FALSE(view.chart()->legend()->isVisible());
}

}  // namespace
