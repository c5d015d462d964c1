#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include "platform/qt/dialog_units.h"
#include "platform/runtime/window_description.h"

class QTabWidget;
class QWidget;

namespace qtfe {

class ChartView;
class ListView;

// The widget drawing one control of a window, and the parts of it the window
// view reaches for.
struct ControlWidget {
  QWidget* widget = nullptr;
  ListView* list = nullptr;     // a list
  QTabWidget* sheet = nullptr;  // a sheet's own, or the sheet of a tab
  int tab_index = -1;           // a tab's position in its sheet
  ChartView* chart = nullptr;   // a chart
};

// The font a description names; the windows' own default when it names none.
QFont description_font(const rt::Font& font);

// Makes the widget of a control inside `client`. A tab becomes a page of
// `sheet_of_tab` (a tab outside any sheet shows nothing).
ControlWidget make_control_widget(const rt::ControlDescription& description, const QString& text,
                                  QWidget* client, QTabWidget* sheet_of_tab,
                                  const DialogUnits& units);

// Shows a control's text as its kind shows it (caption, contents, title...).
void show_control_text(rt::ControlKind kind, const ControlWidget& control, const QString& text);

// Where a control goes: its rectangle in dialog units, with the widget's own
// size where the rectangle gives none (and always for a drop list's height,
// which in a description counts its dropped list).
QRect control_rect(rt::ControlKind kind, const QWidget* widget, const rt::Rect& at,
                   const DialogUnits& units);

}  // namespace qtfe
