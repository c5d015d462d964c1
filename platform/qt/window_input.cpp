// What the user does in a window view, posted back to its window as screen edits
// and events. Changes the window makes itself (while applying_) are never posted.
#include "platform/qt/window_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

#include "platform/qt/list_view.h"

namespace qtfe {

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// Maps each request to the runtime's value of the same name; the return after the switch is
// reached only by a value outside the enumerators.
rt::ScrollKind scroll_kind(ScrollRequest request) {
  switch (request) {
    case ScrollRequest::kUp:
      return rt::ScrollKind::kUp;
    case ScrollRequest::kDown:
      return rt::ScrollKind::kDown;
    case ScrollRequest::kPageUp:
      return rt::ScrollKind::kPageUp;
    case ScrollRequest::kPageDown:
      return rt::ScrollKind::kPageDown;
    case ScrollRequest::kTop:
      return rt::ScrollKind::kTop;
    case ScrollRequest::kBottom:
      return rt::ScrollKind::kBottom;
  }
  return rt::ScrollKind::kDown;
}

rt::ScreenEdit edit(rt::ControlId control, rt::ScreenEdit::What what, int number = 0,
                    std::string text = {}) {
  return rt::ScreenEdit{control, what, std::move(text), number};
}

}  // namespace

// Connects the signals of a control according to its kind. The handlers keep the id and look the
// control up again each time, so they hold no reference into the map. Each stores the new value,
// posts it as an edit and then posts the event, so the value goes out ahead of the event that
// refers to it. Qt counts rows, choices and tabs from 0 and the runtime from 1: index 2 is posted
// as 3, and -1 would become 0.
void WindowView::connect_input(rt::ControlId id, Control& control) {
  using What = rt::ScreenEdit::What;
  switch (control.description.kind) {
    case rt::ControlKind::kButton:
      connect(static_cast<QPushButton*>(control.widget), &QPushButton::clicked, this, [this, id] {
        if (!applying_)
          post(rt::Event::accepted(id));
      });
      break;
    case rt::ControlKind::kEntry:
      connect(static_cast<QLineEdit*>(control.widget), &QLineEdit::returnPressed, this,
              [this, id] { enter_in_entry(id); });
      break;
    case rt::ControlKind::kCheckBox:
      // clicked comes from the user's action and not from setChecked(), unlike toggled.
      connect(static_cast<QCheckBox*>(control.widget), &QCheckBox::clicked, this,
              [this, id](bool checked) {
                if (applying_)
                  return;
                if (auto* c = find(id))
                  c->state.checked = checked;
                post(edit(id, What::kChecked, checked ? 1 : 0));
                post(rt::Event::accepted(id));
              });
      break;
    case rt::ControlKind::kDropList:
      // activated is emitted for a choice the user makes, even of the item already chosen, and not
      // for setCurrentIndex().
      connect(static_cast<QComboBox*>(control.widget), &QComboBox::activated, this,
              [this, id](int index) {
                if (applying_)
                  return;
                if (auto* c = find(id))
                  c->state.choice = index + 1;
                post(edit(id, What::kChoice, index + 1));
                post(rt::Event::accepted(id));
              });
      break;
    case rt::ControlKind::kList: {
      ListView* list = control.list;
      connect(list, &ListView::row_selected, this, [this, id](int row) {
        if (applying_)
          return;
        if (auto* c = find(id))
          c->state.selected_row = row + 1;
        post(edit(id, What::kSelectedRow, row + 1));
        post(rt::Event::new_selection(id));
      });
      // Accepting a row posts it as the selection first, so the event does not depend on an
      // earlier row_selected having been posted.
      connect(list, &ListView::row_accepted, this, [this, id](int row) {
        if (applying_)
          return;
        if (auto* c = find(id))
          c->state.selected_row = row + 1;
        post(edit(id, What::kSelectedRow, row + 1));
        post(rt::Event::accepted(id));
      });
      connect(list, &ListView::header_clicked, this, [this, id](int column) {
        if (!applying_)
          post(rt::Event::header_pressed(id, column + 1));
      });
      connect(list, &ListView::scroll_requested, this, [this, id](ScrollRequest request) {
        if (!applying_)
          post(rt::Event::scrolled(id, scroll_kind(request)));
      });
      connect(list, &ListView::expand_requested, this, [this, id](int row, bool expand) {
        if (applying_ || row < 0)
          return;
        post(expand ? rt::Event::expanded(id, row + 1) : rt::Event::contracted(id, row + 1));
      });
      connect(list, &ListView::context_requested, this, [this, id](int row) {
        if (!applying_)
          post(rt::Event::context_menu(id, row + 1));
      });
      // The row is passed on as it arrives, while the column is turned into a count from 1.
      connect(list, &ListView::shift_clicked, this, [this, id](int shown_row, int column, int) {
        if (applying_)
          return;
        post(rt::Event::alert_key(rt::key::kShiftMouseLeft, id, shown_row, column + 1));
      });
      break;
    }
    case rt::ControlKind::kSheet:
      // currentChanged also fires when the program turns the tab, so visibility is refreshed
      // before the applying_ test. Otherwise the controls of the tab now in front would stay
      // hidden after a change made by the window.
      connect(control.sheet, &QTabWidget::currentChanged, this, [this, id](int index) {
        refresh_visibility();
        if (applying_ || index < 0)
          return;
        if (auto* c = find(id))
          c->state.selected_tab = index + 1;
        post(edit(id, What::kSelectedTab, index + 1));
        post(rt::Event::new_selection(id));
      });
      break;
    default:
      break;
  }
}

// Sends what was typed, from a line edit or a text box, and then the accepted event. Clearing the
// modified flag keeps focus_left() from posting the same text a second time when the focus moves
// on.
void WindowView::post_entry_text(rt::ControlId id) {
  Control* control = find(id);
  if (!control || applying_)
    return;
  std::string text;
  if (auto* entry = qobject_cast<QLineEdit*>(control->widget)) {
    text = entry->text().toStdString();
    entry->setModified(false);
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(control->widget)) {
    text = box->toPlainText().toStdString();
    box->document()->setModified(false);
  }
  // Copied into the state before the next line moves the text away.
  control->state.text = text;
  post(edit(id, rt::ScreenEdit::What::kText, 0, std::move(text)));
  post(rt::Event::accepted(id));
}

// Answers Enter in a line edit. With no default button the text is posted whether or not it was
// changed; with one, focus_left() posts it only if it was changed, and the button's event follows.
void WindowView::enter_in_entry(rt::ControlId id) {
  const rt::ControlId button = default_button();
  if (button == 0) {
    post_entry_text(id);
    return;
  }
  // Enter presses the window's default button; the entry is left as by a click
  // on that button: accepted first when it was changed.
  focus_left(control_widget(id));
  if (!applying_)
    post(rt::Event::accepted(button));
}

// Gives the first flagged button that can be pressed now. isVisible() is false for a button on a
// tab at the back, so that one is passed over. Control ids start at 1, which leaves 0 free to mean
// that there is none.
rt::ControlId WindowView::default_button() const {
  for (const auto& [id, control] : controls_) {
    if (control.description.flags.default_button && control.widget->isVisible() &&
        control.widget->isEnabled()) {
      return id;
    }
  }
  return 0;
}

// Posts an entry only if the user edited it. For a line edit, setText() clears the modified flag,
// so text put there by the program is not sent back as typed.
void WindowView::focus_left(QWidget* widget) {
  const rt::ControlId id = control_of(widget);
  Control* control = find(id);
  if (!control || applying_)
    return;
  bool modified = false;
  if (auto* entry = qobject_cast<QLineEdit*>(control->widget))
    modified = entry->isModified();
  if (auto* box = qobject_cast<QPlainTextEdit*>(control->widget)) {
    modified = box->document()->isModified();
  }
  if (modified)
    post_entry_text(id);
}

// Shows the status message of the control in focus, or the window's own first text when it has
// none, and reports the new focus. apply_control() also calls this to redraw the message after it
// changes.
void WindowView::focus_entered(QWidget* widget) {
  focused_ = widget;
  const rt::ControlId id = control_of(widget);
  Control* control = find(id);
  if (!zones_.empty()) {
    const bool message = control && !control->state.status_message.empty();
    zones_[0]->setText(
        message ? qs(control->state.status_message)
                : qs(state_.status_texts.empty() ? std::string() : state_.status_texts[0]));
  }
  // The status zone is updated before this test, so it follows focus moves made by the program
  // too. Coming back to the control last reported, for example after a dialog closes, posts
  // nothing.
  if (!control || applying_ || id == reported_focus_)
    return;
  reported_focus_ = id;
  post(edit(id, rt::ScreenEdit::What::kFocus));
  post(rt::Event::selected(id));
}

// A code of 0 never matches, and a disabled window takes no alert keys, so Screen leaves those key
// presses to Qt.
bool WindowView::has_alert_key(rt::KeyCode code) const {
  return code != 0 && isEnabled() &&
         std::find(state_.alert_keys.begin(), state_.alert_keys.end(), code) !=
             state_.alert_keys.end();
}

// Names the control that last had the focus as seen by focus_entered(), or 0 when that widget
// belongs to no control.
void WindowView::post_alert_key(rt::KeyCode code) {
  post(rt::Event::alert_key(code, control_of(focused_)));
}

void WindowView::closeEvent(QCloseEvent* event) {
  // The window's procedure decides; it closes the view through the runtime.
  event->ignore();
  // A disabled window stays open and posts nothing, so its procedure does not hear of the attempt.
  if (isEnabled())
    post(rt::Event::close_window());
}

void WindowView::keyPressEvent(QKeyEvent* event) {
  // Keys no control took: Escape asks the window to close, Enter presses the
  // default button.
  const bool plain =
      event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
  // Enter on the numeric pad carries KeypadModifier, which is why that modifier still counts as
  // plain.
  if (plain && event->key() == Qt::Key_Escape) {
    post(rt::Event::close_window());
    return;
  }
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    // A line edit passes Enter on after it emitted returnPressed, which
    // enter_in_entry() has answered already: a second press would accept the
    // form again, with what the first one left.
    if (const Control* entry = find(control_of(QApplication::focusWidget()));
        entry != nullptr && entry->description.kind == rt::ControlKind::kEntry) {
      event->accept();
      return;
    }
    // Without a default button Enter falls through to QWidget, like any other key.
    if (const rt::ControlId button = default_button()) {
      post(rt::Event::accepted(button));
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

// Puts the status bar along the bottom and gives the client area the rest: in a window 400 high
// with a bar of 22, the client gets 378. The size posted is the client's, turned back into the
// runtime's units.
void WindowView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int bar = status_bar_ ? status_bar_->sizeHint().height() : 0;
  if (status_bar_)
    status_bar_->setGeometry(0, height() - bar, width(), bar);
  client_->setGeometry(0, 0, width(), height() - bar);
  const QSize size = client_->size();
  // reported_size_ silences a resize that place_window() made, even when Qt delivers it after
  // applying_ has dropped.
  if (applying_ || size == reported_size_)
    return;
  reported_size_ = size;
  post(rt::Event::sized(units_.x_units(size.width()), units_.y_units(size.height())));
}

}  // namespace qtfe
