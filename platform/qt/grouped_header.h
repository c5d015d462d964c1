#pragma once

#include <QHeaderView>
#include <vector>

#include "platform/runtime/list_format.h"

namespace qtfe {

// A list header that draws column groups ("Recepcion" over Fecha, Hora, ...) as a
// band above the headers of their columns; columns outside any group take the
// header's full height.
class GroupedHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit GroupedHeader(QWidget* parent = nullptr);

  void set_groups(std::vector<rt::ListColumnGroup> groups);
  const std::vector<rt::ListColumnGroup>& groups() const { return groups_; }
  // The group a column belongs to, -1: none.
  int group_of(int logical_index) const;
  // The whole text of the heading (or group band) at a point of the
  // header's viewport when the heading is too narrow to show it; empty when
  // it shows whole. The header shows it as the tooltip there.
  QString cut_text_at(const QPoint& point) const;

 protected:
  QSize sizeHint() const override;
  bool viewportEvent(QEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;

 private:
  QRect group_rect(int group, const QRect& section_rect) const;
  // `sort_mark`: the part carries the column's sort mark (never a group's band).
  void paint_part(QPainter* painter, const QRect& rect, const QRect& clip, const QString& text,
                  Qt::Alignment align, int logical_index, bool sort_mark) const;

  std::vector<rt::ListColumnGroup> groups_;
};

}  // namespace qtfe
