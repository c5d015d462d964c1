/*
 * Measures the drawn widgets of a window and reports what does not fit, one line per fault.
 * LayoutProblems first gathers the widgets that stand for controls and are not hidden, then checks
 * each one against its parent's area and its own text, with list headers as an extra step, and
 * last compares siblings pairwise for overlap. The helpers append to one shared list of problems,
 * so a single widget can give several lines. Text widths come from each widget's own font and so
 * depend on the fonts of the machine.
 */
#include "tests/support/screen/layout_check.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

#include "platform/qt/window_view.h"

namespace screen_test {
namespace {

// Room a button's frame and a check box's box take beside the text.
constexpr int kButtonPadding = 8;
constexpr int kHeaderPadding = 6;

// Labels a widget in messages by class, control number and text; the text stays empty for anything
// but labels and buttons.
std::string Name(const qtfe::WindowView& view, const QWidget& widget) {
  QString text;
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    text = label->text();
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    text = button->text();
  }
  return std::string(widget.metaObject()->className()) + " #" +
         std::to_string(view.control_of(&widget)) + " \"" + text.toStdString() + "\"";
}

std::string Place(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

// What the user reads: "&Cerrar" shows "Cerrar".
QString Shown(QString text) {
  // A doubled ampersand stands for a real one, so it is set aside before the single ones, which
  // only mark the shortcut letter, are removed: "A && &B" becomes "A & B".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

// Frames hold other controls; they may lie under them.
bool IsFrame(const QWidget& widget) {
  // QTabWidget keeps its pages in an inner stacked widget, so a page is recognised by its
  // grandparent, not its parent.
  return qobject_cast<const QGroupBox*>(&widget) != nullptr ||
         qobject_cast<const QTabWidget*>(&widget) != nullptr ||
         (widget.parentWidget() != nullptr &&
          qobject_cast<const QTabWidget*>(widget.parentWidget()->parentWidget()) != nullptr);
}

void CheckText(const qtfe::WindowView& view, const QWidget& widget,
               std::vector<std::string>& problems) {
  const QFontMetrics metrics = widget.fontMetrics();
  int needed = 0;
  int room = widget.width();
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    // A wrapped label may take several lines, so the width of its text on one line says nothing
    // about the fit.
    if (label->wordWrap()) {
      return;
    }
    needed = metrics.horizontalAdvance(label->text());
    room = label->contentsRect().width();
  } else if (const auto* check = qobject_cast<const QCheckBox*>(&widget)) {
    // With a text of 90 px and an icon size of 16 px, the check box needs 90 + 16 + 8 = 114 px.
    needed = metrics.horizontalAdvance(Shown(check->text())) + check->iconSize().width() +
             kButtonPadding;
  } else if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
    if (button->text().isEmpty()) {
      return;  // an icon alone, drawn to the button's size
    }
    needed = metrics.horizontalAdvance(Shown(button->text())) + kButtonPadding;
    if (!button->icon().isNull()) {
      needed += button->iconSize().width() + 4;
    }
  } else if (qobject_cast<const QLineEdit*>(&widget) != nullptr ||
             qobject_cast<const QComboBox*>(&widget) != nullptr) {
    // The contents of an entry or drop list may be longer than the field, so only the height is
    // judged, with 2 px to spare over the font.
    if (widget.height() < metrics.height() + 2) {
      problems.push_back(Name(view, widget) + " is " + std::to_string(widget.height()) +
                         " px high for a " + std::to_string(metrics.height()) + " px font");
    }
    return;
  } else {
    return;
  }
  if (needed > room) {
    problems.push_back(Name(view, widget) + " needs " + std::to_string(needed) + " px, has " +
                       std::to_string(room));
  }
  // Reached only by labels, check boxes and push buttons with text; the other branches have
  // returned by now.
  if (widget.height() < metrics.height()) {
    problems.push_back(Name(view, widget) + " is " + std::to_string(widget.height()) +
                       " px high for a " + std::to_string(metrics.height()) + " px font");
  }
}

void CheckHeaders(const qtfe::WindowView& view, const QTreeView& list,
                  std::vector<std::string>& problems) {
  const QHeaderView* header = list.header();
  const QFontMetrics metrics = header->fontMetrics();
  const int last = header->count() - 1;
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column)) {
      continue;
    }
    const QString text = list.model()->headerData(column, Qt::Horizontal).toString();
    const int needed = metrics.horizontalAdvance(text) + kHeaderPadding;
    // The last column takes what is left of the list.
    const int room = column == last
                         ? std::max(header->sectionSize(column),
                                    list.viewport()->width() - header->sectionPosition(column))
                         : header->sectionSize(column);
    // For example, a last column 50 px wide that starts at 220 in a viewport of 300 has 80 px of
    // room, so a title of 74 px, needing 74 + 6, just fits.
    if (needed > room) {
      problems.push_back(Name(view, list) + " header \"" + text.toStdString() + "\" needs " +
                         std::to_string(needed) + " px, has " + std::to_string(room));
    }
  }
}

}  // namespace

std::vector<std::string> LayoutProblems(const qtfe::WindowView& view) {
  std::vector<std::string> problems;
  std::vector<const QWidget*> controls;
  for (const QWidget* widget : view.findChildren<QWidget*>()) {
    const rt::ControlId id = view.control_of(widget);
    // The number has to lead back to this same widget, which keeps out a widget that has a
    // control's number without being the one that stands for it. isVisibleTo asks whether the
    // widget would show if the window did, so the window itself may still be hidden.
    if (id != 0 && view.control_widget(id) == widget && widget->isVisibleTo(&view)) {
      controls.push_back(widget);
    }
  }
  for (const QWidget* widget : controls) {
    const QWidget* parent = widget->parentWidget();
    // Both rectangles are in the parent's coordinates: in a parent 200 px wide, a child at x 150
    // and 60 px wide reaches 210 and is reported.
    if (parent != nullptr && !parent->rect().contains(widget->geometry())) {
      problems.push_back(Name(view, *widget) + " at " + Place(widget->geometry()) + " is outside " +
                         Place(parent->rect()) + " of its " + parent->metaObject()->className());
    }
    CheckText(view, *widget, problems);
    if (const auto* list = qobject_cast<const QTreeView*>(widget)) {
      CheckHeaders(view, *list, problems);
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // Starting after i compares each pair once and no widget with itself.
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const QWidget& a = *controls[i];
      const QWidget& b = *controls[j];
      // Geometries can be compared only under the same parent, since each is relative to it.
      // Neighbours that just touch do not intersect: one at x 0 and 50 px wide covers 0 to 49, and
      // the next may start at 50.
      if (a.parentWidget() == b.parentWidget() && !IsFrame(a) && !IsFrame(b) &&
          a.geometry().intersects(b.geometry())) {
        problems.push_back(Name(view, a) + " at " + Place(a.geometry()) + " overlaps " +
                           Name(view, b) + " at " + Place(b.geometry()));
      }
    }
  }
  return problems;
}

}  // namespace screen_test
