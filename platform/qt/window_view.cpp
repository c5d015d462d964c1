#include "platform/qt/window_view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

#include "platform/qt/fonts.h"
#include "platform/qt/icons.h"
#include "platform/qt/list_view.h"
#include "platform/runtime/picture.h"

namespace qtfe {

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// The font a window of the suite uses when its description names none.
QFont font_of(const rt::Font& font) {
  if (font.name.empty())
    return window_font("MS Sans Serif", font.size > 0 ? font.size : 8);
  return window_font(font.name, font.size > 0 ? font.size : 8);
}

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

// Keeps a flag up while the window's own changes are applied.
class Applying {
 public:
  explicit Applying(int& counter) : counter_(counter) { ++counter_; }
  ~Applying() { --counter_; }
  Applying(const Applying&) = delete;
  Applying& operator=(const Applying&) = delete;

 private:
  int& counter_;
};

}  // namespace

WindowView::WindowView(const rt::WindowOpened& opened, InputSink sink)
    : QWidget(nullptr),
      id_(opened.window),
      thread_(opened.thread),
      sink_(std::move(sink)),
      units_(font_of(opened.description.font)),
      description_(opened.description),
      state_(opened.state) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFont(font_of(description_.font));
  build(opened);
}

WindowView::~WindowView() = default;

void WindowView::post(rt::Input input) const {
  if (sink_)
    sink_(id_, std::move(input));
}

WindowView::Control* WindowView::find(rt::ControlId id) {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : &found->second;
}

void WindowView::build(const rt::WindowOpened& opened) {
  Applying applying(applying_);
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  if (!description_.status_zones.empty()) {
    status_bar_ = new QStatusBar(this);
    status_bar_->setSizeGripEnabled(description_.resizable);
    for (const auto& zone : description_.status_zones) {
      auto* label = new QLabel(status_bar_);
      label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      label->setContentsMargins(3, 0, 3, 0);
      if (zone.width > 0) {
        label->setMinimumWidth(units_.x(zone.width));
        status_bar_->addWidget(label, 0);
      } else {
        status_bar_->addWidget(label, 1);
      }
      zones_.push_back(label);
    }
  }

  std::map<std::string, rt::ControlId> by_name;
  const auto& descriptions = description_.controls;
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    const auto id = static_cast<rt::ControlId>(i + 1);
    Control control;
    control.description = descriptions[i];
    control.state = i < opened.controls.size() ? opened.controls[i] : rt::ControlState{};
    by_name[control.description.use_name] = id;
    controls_.emplace(id, std::move(control));
  }
  for (auto& [id, control] : controls_) {
    const auto parent = by_name.find(control.description.parent);
    if (!control.description.parent.empty() && parent != by_name.end()) {
      control.container = parent->second;
    }
  }
  for (auto& [id, control] : controls_) {
    control.widget = make_widget(id, control);
  }
  // Frames lie under the controls they hold, whatever the order they came in.
  for (auto& [id, control] : controls_) {
    if (control.description.kind == rt::ControlKind::kGroup)
      control.widget->lower();
  }
  for (auto& [id, control] : controls_) {
    if (control.description.kind == rt::ControlKind::kSheet)
      control.widget->lower();
  }
  // A prompt with a hot letter moves the focus to the control after it.
  for (auto& [id, control] : controls_) {
    if (control.description.kind != rt::ControlKind::kPrompt)
      continue;
    if (auto* next = find(id + 1); next && next->widget) {
      static_cast<QLabel*>(control.widget)->setBuddy(next->widget);
    }
  }
  for (auto& [id, control] : controls_) {
    apply_all(id);
    connect_input(id, control);
  }
  for (const auto& contents : opened.lists) {
    if (auto* control = find(contents.control); control && control->list) {
      control->list->set_rows(contents.rows);
      control->list->select_row(control->state.selected_row - 1);
    }
  }
  refresh_visibility();
  if (!description_.icon.empty() && has_icon(description_.icon)) {
    setWindowIcon(icon_for(description_.icon));
  }
  setWindowTitle(qs(state_.caption));
  apply_status_texts();
  apply_alert_keys();
  place_window(state_.at);
  setEnabled(!state_.disabled);
}

QWidget* WindowView::make_widget(rt::ControlId id, Control& control) {
  const auto& d = control.description;
  QWidget* widget = nullptr;
  switch (d.kind) {
    case rt::ControlKind::kButton: {
      auto* button = new QPushButton(client_);
      button->setAutoDefault(false);
      button->setDefault(d.flags.default_button);
      widget = button;
      break;
    }
    case rt::ControlKind::kEntry: {
      auto* entry = new QLineEdit(client_);
      if (auto picture = rt::Picture::parse(d.picture)) {
        if (picture->kind() == rt::PictureKind::kText && picture->width() > 0) {
          entry->setMaxLength(picture->width());
        }
      }
      widget = entry;
      break;
    }
    case rt::ControlKind::kPrompt:
    case rt::ControlKind::kString: {
      auto* label = new QLabel(client_);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      widget = label;
      break;
    }
    case rt::ControlKind::kCheckBox:
      widget = new QCheckBox(client_);
      break;
    case rt::ControlKind::kDropList: {
      auto* combo = new QComboBox(client_);
      for (const auto& item : rt::parse_drop_items(d.items))
        combo->addItem(qs(item.text));
      widget = combo;
      break;
    }
    case rt::ControlKind::kList: {
      auto* list = new ListView(client_);
      std::string error;
      const auto format = rt::ListFormat::parse(d.format, &error);
      if (!d.font.name.empty())
        list->setFont(font_of(d.font));
      list->set_format(format.value_or(rt::ListFormat{}),
                       d.font.name.empty() ? units_ : DialogUnits(font_of(d.font)));
      list->set_page_loaded(d.flags.page_loaded);
      if (!format)
        list->setToolTip(qs(error));
      if (!d.cursor.empty())
        list->viewport()->setCursor(cursor_for(d.cursor));
      control.list = list;
      widget = list;
      break;
    }
    case rt::ControlKind::kSheet: {
      auto* sheet = new QTabWidget(client_);
      control.sheet = sheet;
      widget = sheet;
      break;
    }
    case rt::ControlKind::kTab: {
      Control* sheet = find(control.container);
      if (sheet && sheet->sheet) {
        auto* page = new QWidget(sheet->sheet);
        control.sheet = sheet->sheet;
        control.tab_index = sheet->sheet->addTab(page, qs(control.state.text));
        widget = page;
      } else {
        widget = new QWidget(client_);  // a tab outside any sheet shows nothing
        widget->hide();
      }
      break;
    }
    case rt::ControlKind::kGroup:
      widget = new QGroupBox(client_);
      break;
    case rt::ControlKind::kTextBox:
      widget = new QPlainTextEdit(client_);
      break;
  }
  widget->setObjectName(qs(d.use_name));
  widget->setProperty("zorva_control", id);
  if (!d.font.name.empty() && d.kind != rt::ControlKind::kList)
    widget->setFont(font_of(d.font));
  if (!d.cursor.empty() && d.kind != rt::ControlKind::kList)
    widget->setCursor(cursor_for(d.cursor));
  return widget;
}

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
      connect(list, &ListView::shift_clicked, this, [this, id](int shown_row, int column, int) {
        if (applying_)
          return;
        post(rt::Event::alert_key(rt::key::kShiftMouseLeft, id, shown_row, column + 1));
      });
      break;
    }
    case rt::ControlKind::kSheet:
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
  control->state.text = text;
  post(edit(id, rt::ScreenEdit::What::kText, 0, std::move(text)));
  post(rt::Event::accepted(id));
}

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

rt::ControlId WindowView::default_button() const {
  for (const auto& [id, control] : controls_) {
    if (control.description.flags.default_button && control.widget->isVisible() &&
        control.widget->isEnabled()) {
      return id;
    }
  }
  return 0;
}

void WindowView::apply_text(Control& control) {
  const QString text = qs(control.state.text);
  QWidget* widget = control.widget;
  switch (control.description.kind) {
    case rt::ControlKind::kButton:
      static_cast<QPushButton*>(widget)->setText(text);
      break;
    case rt::ControlKind::kEntry: {
      auto* entry = static_cast<QLineEdit*>(widget);
      if (entry->text() != text)
        entry->setText(text);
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
      if (control.sheet && control.tab_index >= 0)
        control.sheet->setTabText(control.tab_index, text);
      break;
    case rt::ControlKind::kGroup:
      static_cast<QGroupBox*>(widget)->setTitle(text);
      break;
    case rt::ControlKind::kTextBox: {
      auto* box = static_cast<QPlainTextEdit*>(widget);
      if (box->toPlainText() != text)
        box->setPlainText(text);
      box->document()->setModified(false);
      break;
    }
    case rt::ControlKind::kDropList:
    case rt::ControlKind::kList:
    case rt::ControlKind::kSheet:
      break;
  }
}

void WindowView::apply_geometry(Control& control) {
  if (control.description.kind == rt::ControlKind::kTab)
    return;  // drawn by its sheet
  const rt::Rect& at = control.state.at;
  QRect rect = units_.rect(at.x, at.y, at.width, at.height);
  const QSize hint = control.widget->sizeHint();
  if (at.width <= 0)
    rect.setWidth(hint.width());
  // A drop list's height counts its dropped list; the closed box keeps its own.
  if (at.height <= 0 || control.description.kind == rt::ControlKind::kDropList) {
    rect.setHeight(hint.height());
  }
  control.widget->setGeometry(rect);
}

void WindowView::apply_all(rt::ControlId id) {
  for (auto property : {rt::ControlProperty::kText, rt::ControlProperty::kChecked,
                        rt::ControlProperty::kChoice, rt::ControlProperty::kSelectedTab,
                        rt::ControlProperty::kEnabled, rt::ControlProperty::kReadOnly,
                        rt::ControlProperty::kRequired, rt::ControlProperty::kTooltip,
                        rt::ControlProperty::kIcon, rt::ControlProperty::kGeometry}) {
    apply_control(id, property, find(id)->state);
  }
}

void WindowView::apply_control(rt::ControlId id, rt::ControlProperty property,
                               const rt::ControlState& state) {
  Control* control = find(id);
  if (!control)
    return;
  Applying applying(applying_);
  control->state = state;
  QWidget* widget = control->widget;
  const auto kind = control->description.kind;
  switch (property) {
    case rt::ControlProperty::kText:
      apply_text(*control);
      break;
    case rt::ControlProperty::kChecked:
      if (auto* box = qobject_cast<QCheckBox*>(widget))
        box->setChecked(state.checked);
      break;
    case rt::ControlProperty::kChoice:
      if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setCurrentIndex(state.choice - 1);
      break;
    case rt::ControlProperty::kSelectedTab:
      if (control->sheet && kind == rt::ControlKind::kSheet && state.selected_tab > 0) {
        control->sheet->setCurrentIndex(state.selected_tab - 1);
      }
      refresh_visibility();
      break;
    case rt::ControlProperty::kSelectedRow:
      if (control->list)
        control->list->select_row(state.selected_row - 1);
      break;
    case rt::ControlProperty::kEnabled:
      if (kind == rt::ControlKind::kTab && control->sheet && control->tab_index >= 0) {
        control->sheet->setTabEnabled(control->tab_index, state.enabled);
      } else {
        widget->setEnabled(state.enabled);
      }
      break;
    case rt::ControlProperty::kHidden:
      refresh_visibility();
      break;
    case rt::ControlProperty::kRequired:
      widget->setProperty("required", state.required);
      break;
    case rt::ControlProperty::kReadOnly:
      if (auto* entry = qobject_cast<QLineEdit*>(widget))
        entry->setReadOnly(state.read_only);
      if (auto* box = qobject_cast<QPlainTextEdit*>(widget))
        box->setReadOnly(state.read_only);
      break;
    case rt::ControlProperty::kTooltip:
      widget->setToolTip(qs(state.tooltip));
      break;
    case rt::ControlProperty::kStatusMessage:
      if (focused_ && control_of(focused_) == id)
        focus_entered(focused_);
      break;
    case rt::ControlProperty::kIcon:
      if (auto* button = qobject_cast<QPushButton*>(widget)) {
        const std::string& name = state.icon.empty() ? control->description.icon : state.icon;
        button->setIcon(icon_for(name));
        const bool icon_only = state.text.empty();
        button->setIconSize(icon_only ? QSize(20, 20) : QSize(16, 16));
      }
      break;
    case rt::ControlProperty::kGeometry:
      apply_geometry(*control);
      break;
  }
}

void WindowView::replace_rows(rt::ControlId list, std::vector<rt::ListRow> rows, int selected_row) {
  Control* control = find(list);
  if (!control || !control->list)
    return;
  Applying applying(applying_);
  control->list->set_rows(std::move(rows));
  control->state.selected_row = selected_row;
  control->list->select_row(selected_row - 1);
}

bool WindowView::shown(rt::ControlId id) const {
  const auto found = controls_.find(id);
  if (found == controls_.end())
    return true;
  const Control& control = found->second;
  if (control.state.hidden)
    return false;
  if (control.description.kind == rt::ControlKind::kTab) {
    if (!control.sheet || control.sheet->currentIndex() != control.tab_index)
      return false;
  }
  return control.container == 0 || control.container == id || shown(control.container);
}

void WindowView::refresh_visibility() {
  for (auto& [id, control] : controls_) {
    if (control.description.kind == rt::ControlKind::kTab) {
      if (control.sheet && control.tab_index >= 0) {
        control.sheet->setTabVisible(control.tab_index, !control.state.hidden);
      }
      continue;
    }
    control.widget->setVisible(shown(id));
  }
}

void WindowView::apply_status_texts() {
  for (std::size_t zone = 0; zone < zones_.size(); ++zone) {
    const std::string text =
        zone < state_.status_texts.size() ? state_.status_texts[zone] : std::string();
    zones_[zone]->setText(qs(text));
  }
}

void WindowView::apply_alert_keys() {
  const bool shift_click = std::find(state_.alert_keys.begin(), state_.alert_keys.end(),
                                     rt::key::kShiftMouseLeft) != state_.alert_keys.end();
  for (auto& [id, control] : controls_) {
    if (control.list)
      control.list->set_shift_click_alert(shift_click);
  }
}

void WindowView::place_window(const rt::Rect& at) {
  const int width = at.width > 0 ? at.width : description_.width;
  const int height = at.height > 0 ? at.height : description_.height;
  const QSize client_size = units_.size(width, height);
  const int bar = status_bar_ ? status_bar_->sizeHint().height() : 0;
  if (description_.resizable) {
    resize(client_size.width(), client_size.height() + bar);
  } else {
    setFixedSize(client_size.width(), client_size.height() + bar);
  }
  if (at.x != 0 || at.y != 0) {
    move(units_.point(at.x, at.y));
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    move(available.center() - QPoint(client_size.width() / 2, (client_size.height() + bar) / 2));
  }
  reported_size_ = client_size;
}

void WindowView::apply_window(rt::WindowProperty property, const rt::WindowState& state) {
  Applying applying(applying_);
  state_ = state;
  switch (property) {
    case rt::WindowProperty::kCaption:
      setWindowTitle(qs(state_.caption));
      break;
    case rt::WindowProperty::kHidden:
      setVisible(!state_.hidden);
      break;
    case rt::WindowProperty::kDisabled:
      setEnabled(!state_.disabled);
      break;
    case rt::WindowProperty::kGeometry:
      place_window(state_.at);
      break;
    case rt::WindowProperty::kStatusTexts:
      apply_status_texts();
      break;
    case rt::WindowProperty::kFocus:
      if (QWidget* widget = control_widget(state_.focus)) {
        if (auto* c = find(state_.focus); c && c->description.kind == rt::ControlKind::kTab) {
          c->sheet->setCurrentIndex(c->tab_index);
        } else {
          widget->setFocus(Qt::OtherFocusReason);
        }
      }
      break;
    case rt::WindowProperty::kAlertKeys:
      apply_alert_keys();
      break;
  }
}

QWidget* WindowView::control_widget(rt::ControlId control) const {
  const auto found = controls_.find(control);
  return found == controls_.end() ? nullptr : found->second.widget;
}

rt::ControlId WindowView::control_of(const QWidget* widget) const {
  for (const QWidget* w = widget; w && w != this; w = w->parentWidget()) {
    const QVariant id = w->property("zorva_control");
    if (id.isValid())
      return id.toInt();
  }
  return 0;
}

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
  if (!control || applying_ || id == state_.focus)
    return;
  state_.focus = id;
  post(edit(id, rt::ScreenEdit::What::kFocus));
  post(rt::Event::selected(id));
}

bool WindowView::has_alert_key(rt::KeyCode code) const {
  return code != 0 && isEnabled() &&
         std::find(state_.alert_keys.begin(), state_.alert_keys.end(), code) !=
             state_.alert_keys.end();
}

void WindowView::post_alert_key(rt::KeyCode code) {
  post(rt::Event::alert_key(code, control_of(focused_)));
}

void WindowView::closeEvent(QCloseEvent* event) {
  // The window's procedure decides; it closes the view through the runtime.
  event->ignore();
  if (isEnabled())
    post(rt::Event::close_window());
}

void WindowView::keyPressEvent(QKeyEvent* event) {
  // Keys no control took: Escape asks the window to close, Enter presses the
  // default button.
  const bool plain =
      event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
  if (plain && event->key() == Qt::Key_Escape) {
    post(rt::Event::close_window());
    return;
  }
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    if (const rt::ControlId button = default_button()) {
      post(rt::Event::accepted(button));
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void WindowView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int bar = status_bar_ ? status_bar_->sizeHint().height() : 0;
  if (status_bar_)
    status_bar_->setGeometry(0, height() - bar, width(), bar);
  client_->setGeometry(0, 0, width(), height() - bar);
  const QSize size = client_->size();
  if (applying_ || size == reported_size_)
    return;
  reported_size_ = size;
  post(rt::Event::sized(units_.x_units(size.width()), units_.y_units(size.height())));
}

}  // namespace qtfe
