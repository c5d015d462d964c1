/*
 * Turns control descriptions into Qt widgets. make_control_widget builds the widget for a kind and
 * gives it its name, font and cursor; show_control_text later puts text on it, and control_rect
 * works out its place. The kind ties them together: show_control_text casts the widget by kind
 * without checking, so it must get the same kind the widget was made with.
 */
#include "platform/qt/control_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "platform/qt/chart_view.h"
#include "platform/qt/fonts.h"
#include "platform/qt/icons.h"
#include "platform/qt/list_view.h"
#include "platform/runtime/picture.h"

namespace qtfe {

namespace {
constexpr const char* kDefaultFace = "MS Sans Serif";
constexpr int kDefaultPoints = 8;

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}
}  // namespace

// Face and size fall back separately: a description with no name but size 12 gives the default
// face at 12 points, and a named face with size 0 gets 8 points.
QFont description_font(const rt::Font& font) {
  return window_font(font.name.empty() ? std::string_view(kDefaultFace) : font.name,
                     font.size > 0 ? font.size : kDefaultPoints);
}

ControlWidget make_control_widget(const rt::ControlDescription& d, const QString& text,
                                  QWidget* client, QTabWidget* sheet_of_tab,
                                  const DialogUnits& units) {
  ControlWidget made;
  switch (d.kind) {
    case rt::ControlKind::kButton: {
      auto* button = new QPushButton(client);
      // In a dialog, Qt would otherwise let a push button with the focus take over as the default
      // one; here the description alone decides.
      button->setAutoDefault(false);
      button->setDefault(d.flags.default_button);
      made.widget = button;
      break;
    }
    case rt::ControlKind::kEntry: {
      auto* entry = new QLineEdit(client);
      if (d.flags.password) {
        entry->setEchoMode(QLineEdit::Password);
      }
      // Its limit comes with its state, fitted to the variable it shows.
      if (auto picture = rt::Picture::parse(d.picture)) {
        // Numbers line up on their units, as in the lists.
        if (picture->kind() == rt::PictureKind::kNumber) {
          entry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
      }
      made.widget = entry;
      break;
    }
    case rt::ControlKind::kPrompt:
    case rt::ControlKind::kString: {
      auto* label = new QLabel(client);
      // QLabel guesses the format by default and would render text that looks like HTML as markup.
      label->setTextFormat(Qt::PlainText);
      // A display given room for two lines or more (a line is 8 dialog units
      // high) wraps a long text inside it instead of cutting it at its edge.
      const bool lines = d.kind == rt::ControlKind::kString && d.at.height >= 16;
      // A string 16 units high wraps from its top edge; one of 15 stays on a single line, centred
      // in its height. A prompt does not wrap, whatever its height.
      label->setWordWrap(lines);
      label->setAlignment(Qt::AlignLeft | (lines ? Qt::AlignTop : Qt::AlignVCenter));
      made.widget = label;
      break;
    }
    case rt::ControlKind::kCheckBox:
      made.widget = new QCheckBox(client);
      break;
    case rt::ControlKind::kDropList: {
      auto* combo = new QComboBox(client);
      for (const auto& item : rt::parse_drop_items(d.items))
        combo->addItem(qs(item.text));
      made.widget = combo;
      break;
    }
    case rt::ControlKind::kList: {
      auto* list = new ListView(client);
      std::string error;
      const auto format = rt::ListFormat::parse(d.format, &error);
      if (!d.font.name.empty())
        list->setFont(description_font(d.font));
      // The format is given units measured in the list's own font when it names one, else the
      // window's. The font is set before this call.
      list->set_format(format.value_or(rt::ListFormat{}),
                       d.font.name.empty() ? units : DialogUnits(description_font(d.font)));
      list->set_page_loaded(d.flags.page_loaded);
      // A format that does not parse shows an empty list that says why.
      if (!format)
        list->setToolTip(qs(error));
      // The viewport covers the list's contents and is the widget under the pointer there, so it
      // carries the cursor.
      if (!d.cursor.empty())
        list->viewport()->setCursor(cursor_for(d.cursor));
      made.list = list;
      made.widget = list;
      break;
    }
    case rt::ControlKind::kSheet:
      made.sheet = new QTabWidget(client);
      made.widget = made.sheet;
      break;
    case rt::ControlKind::kTab:
      if (sheet_of_tab) {
        made.widget = new QWidget(sheet_of_tab);
        made.sheet = sheet_of_tab;
        // The index addTab returns is kept because show_control_text needs it to reach the tab's
        // caption, which belongs to the sheet and not to the page.
        made.tab_index = sheet_of_tab->addTab(made.widget, text);
      } else {
        // Outside a sheet the page still exists, so code using the widget has one, but sheet stays
        // null and tab_index -1, and show_control_text passes it over.
        made.widget = new QWidget(client);
        made.widget->hide();
      }
      break;
    case rt::ControlKind::kGroup:
      made.widget = new QGroupBox(client);
      break;
    case rt::ControlKind::kTextBox:
      made.widget = new QPlainTextEdit(client);
      break;
    case rt::ControlKind::kChart:
      made.chart = new ChartView(client);
      made.chart->set_title(text);
      made.widget = made.chart;
      break;
  }
  // Each case above sets the widget, and a new kind must do so too, since it is dereferenced here.
  // Lists are left out below because their case has already applied font and cursor.
  made.widget->setObjectName(qs(d.use_name));
  if (d.kind != rt::ControlKind::kList) {
    if (!d.font.name.empty())
      made.widget->setFont(description_font(d.font));
    if (!d.cursor.empty())
      made.widget->setCursor(cursor_for(d.cursor));
  }
  return made;
}

void show_control_text(rt::ControlKind kind, const ControlWidget& control, const QString& text) {
  QWidget* widget = control.widget;
  switch (kind) {
    case rt::ControlKind::kButton:
      static_cast<QPushButton*>(widget)->setText(text);
      break;
    case rt::ControlKind::kEntry: {
      auto* entry = static_cast<QLineEdit*>(widget);
      // setText moves the cursor to the end and clears the selection and undo history, so text
      // that is already there is left alone.
      if (entry->text() != text)
        entry->setText(text);
      // Needed even when setText was skipped: what the user typed may equal the new text and still
      // be marked as modified.
      entry->setModified(false);
      break;
    }
    case rt::ControlKind::kPrompt:
    case rt::ControlKind::kString:
      static_cast<QLabel*>(widget)->setText(text);
      break;
    case rt::ControlKind::kCheckBox:
      static_cast<QCheckBox*>(widget)->setText(text);
      break;
    case rt::ControlKind::kTab:
      if (control.sheet && control.tab_index >= 0) {
        control.sheet->setTabText(control.tab_index, text);
        // A lone tab without a name tells the user nothing: its sheet is a
        // frame, and the room of the tab bar goes to the controls.
        control.sheet->tabBar()->setVisible(control.sheet->count() > 1 || !text.isEmpty());
      }
      break;
    case rt::ControlKind::kGroup:
      static_cast<QGroupBox*>(widget)->setTitle(text);
      break;
    case rt::ControlKind::kTextBox: {
      auto* box = static_cast<QPlainTextEdit*>(widget);
      // As with the entry, setting the same text again would lose the cursor position and the undo
      // history.
      if (box->toPlainText() != text)
        box->setPlainText(text);
      box->document()->setModified(false);
      break;
    }
    case rt::ControlKind::kChart:
      if (control.chart)
        control.chart->set_title(text);
      break;
    // These kinds have no caption of their own, so the text is ignored.
    case rt::ControlKind::kDropList:
    case rt::ControlKind::kList:
    case rt::ControlKind::kSheet:
      break;
  }
}

QRect control_rect(rt::ControlKind kind, const QWidget* widget, const rt::Rect& at,
                   const DialogUnits& units) {
  QRect rect = units.rect(at.x, at.y, at.width, at.height);
  // The hint depends on the widget's font and contents, so both should be set before this is
  // called. A button described as 50 by 0 keeps its 50 units of width and takes only its height
  // from the hint.
  const QSize hint = widget->sizeHint();
  if (at.width <= 0)
    rect.setWidth(hint.width());
  if (at.height <= 0 || kind == rt::ControlKind::kDropList)
    rect.setHeight(hint.height());
  return rect;
}

}  // namespace qtfe
