#pragma once

#include <QChartView>
#include <QString>

#include "platform/runtime/window_state.h"

namespace qtfe {

// Draws a chart control: its title, and its series as grouped bars or as
// lines along the labels, with a legend naming the series.
class ChartView : public QChartView {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent);

  void set_title(const QString& title);
  void set_data(const rt::ChartData& data);
  const rt::ChartData& data() const { return data_; }

 private:
  rt::ChartData data_;
};

}  // namespace qtfe
