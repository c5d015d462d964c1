/*
 * Shows one runtime window as a QWidget and keeps its controls in step with the state the runtime
 * sends. build() makes everything from the opening message; after that, apply_window() and
 * apply_control() store each new state and show the one property that changed. Input leaves
 * through post(), which notes screen edits so that the same value coming back does not disturb the
 * widget. While applying_ is above zero, the handlers of control signals post nothing, so the
 * program's own changes are not taken for the user's. Control ids follow the order of the
 * descriptions from 1, and 0 stands for none.
 */
#include "platform/qt/window_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

#include "platform/qt/chart_view.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/icons.h"
#include "platform/qt/list_view.h"

namespace qtfe {

namespace {

// A line edit's own limit when nothing narrower is asked for.
constexpr int kNoTextLimit = 32767;

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// Keeps a flag up while the window's own changes are applied.
class Applying {
 public:
  // A count, and not a plain flag, lets these scopes nest. build() raises it to 1, apply_control()
  // inside it to 2 and back to 1, so the rest of build() is still covered.
  explicit Applying(int& counter) : counter_(counter) { ++counter_; }
  ~Applying() { --counter_; }
  Applying(const Applying&) = delete;
  Applying& operator=(const Applying&) = delete;

 private:
  int& counter_;
};

}  // namespace

// units_ is made from the same font that setFont() gives the window, so positions and sizes are
// measured with the font the window uses.
WindowView::WindowView(const rt::WindowOpened& opened, InputSink sink)
    : QWidget(nullptr),
      id_(opened.window),
      sink_(std::move(sink)),
      units_(description_font(opened.description.font)),
      description_(opened.description),
      state_(opened.state) {
  // Closing must not free the view: Screen deletes it when the runtime says that the window is
  // closed.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFont(description_font(description_.font));
  build(opened);
}

WindowView::~WindowView() = default;

// The single way out for input. An edit is noted before it is sent, both because the move empties
// it and so that it is known by the time its echo can return.
void WindowView::post(rt::Input input) {
  if (const auto* edit = std::get_if<rt::ScreenEdit>(&input))
    echoes_.sent(*edit);
  if (sink_)
    sink_(id_, std::move(input));
}

// Adds one label for each zone. A zone with a width keeps at least that width and does not
// stretch; zones without one share the space left. The bar belongs to the view and not to the
// client area, so resizeEvent() has to place it.
void WindowView::build_status_bar() {
  if (description_.status_zones.empty())
    return;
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

// lower() puts a widget beneath its siblings, so the last kind lowered lies deepest: sheets at the
// bottom, groups above them, other controls on top. With the two loops swapped, a sheet could be
// covered by no group but groups would lie under it, out of sight.
void WindowView::stack_and_link() {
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
    // Ids are consecutive in the order of description, so the control after prompt 3 is 4. A
    // prompt that comes last finds nothing and gets no buddy.
    if (auto* next = find(id + 1); next && next->widget) {
      static_cast<QLabel*>(control.widget)->setBuddy(next->widget);
    }
  }
}

WindowView::Control* WindowView::find(rt::ControlId id) {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : &found->second;
}

// Works in passes because each needs the one before: all controls and names first, as a parent may
// be described after its child, then the containers, the widgets, their stacking, and at last
// values and signals. The whole runs under Applying, so nothing set here is posted.
void WindowView::build(const rt::WindowOpened& opened) {
  Applying applying(applying_);
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  build_status_bar();

  std::map<std::string, rt::ControlId> by_name;
  const auto& descriptions = description_.controls;
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    const auto id = static_cast<rt::ControlId>(i + 1);
    Control control;
    control.description = descriptions[i];
    // A control for which the message brings no state starts with the default one.
    control.state = i < opened.controls.size() ? opened.controls[i] : rt::ControlState{};
    // If two controls share a name, the later one takes it and becomes the parent of the controls
    // that name it.
    by_name[control.description.use_name] = id;
    controls_.emplace(id, std::move(control));
  }
  for (auto& [id, control] : controls_) {
    const auto parent = by_name.find(control.description.parent);
    if (!control.description.parent.empty() && parent != by_name.end()) {
      control.container = parent->second;
    }
  }
  // A tab is given the sheet widget of its container, which is there only if the sheet was made
  // earlier in this loop.
  for (auto& [id, control] : controls_) {
    control.widget = make_widget(id, control);
  }
  stack_and_link();
  for (auto& [id, control] : controls_) {
    apply_all(id);
    connect_input(id, control);
  }
  // Rows go in before the selection, since there is nothing to select in a list still empty.
  for (const auto& contents : opened.lists) {
    if (auto* control = find(contents.control); control && control->list) {
      control->list->set_rows(contents.rows);
      control->list->select_row(control->state.selected_row - 1);
    }
  }
  for (const rt::ChartContents& contents : opened.charts)
    replace_chart(contents.control, contents.data);
  refresh_visibility();
  if (!description_.icon.empty() && has_icon(description_.icon)) {
    setWindowIcon(icon_for(description_.icon));
  }
  setWindowTitle(qs(state_.caption));
  apply_status_texts();
  apply_alert_keys();
  place_window(state_.at);
  setEnabled(!state_.disabled);
  // Set before the focus is moved: Qt may report the focus only once the window is shown, when
  // applying_ is down again, and focus_entered() would then post it as the user's move.
  reported_focus_ = state_.focus;
  if (state_.focus != 0)
    focus_control(state_.focus);
}

// Makes the widget and keeps the parts of it that later changes need. Only a tab is handed its
// container's sheet; a control of another kind gets null there.
QWidget* WindowView::make_widget(rt::ControlId id, Control& control) {
  Control* sheet = find(control.container);
  const ControlWidget made = make_control_widget(
      control.description, qs(control.state.text), client_,
      sheet && control.description.kind == rt::ControlKind::kTab ? sheet->sheet : nullptr, units_);
  control.list = made.list;
  control.sheet = made.sheet;
  control.tab_index = made.tab_index;
  control.chart = made.chart;
  // This mark is what control_of() looks for when it turns a widget back into a control id.
  made.widget->setProperty("zorva_control", id);
  return made.widget;
}

void WindowView::apply_text(Control& control) {
  show_control_text(control.description.kind,
                    {control.widget, control.list, control.sheet, control.tab_index, control.chart},
                    qs(control.state.text));
}

void WindowView::apply_geometry(Control& control) {
  if (control.description.kind == rt::ControlKind::kTab)
    return;  // drawn by its sheet
  control.widget->setGeometry(
      control_rect(control.description.kind, control.widget, control.state.at, units_));
}

// Shows the starting state through the same code as later changes. The selected row is left out
// because the rows are not there yet, and hiding because build() ends with refresh_visibility().
// The id must exist, as the result of find() is used unchecked.
void WindowView::apply_all(rt::ControlId id) {
  for (auto property :
       {rt::ControlProperty::kMaxChars, rt::ControlProperty::kText, rt::ControlProperty::kChecked,
        rt::ControlProperty::kChoice, rt::ControlProperty::kSelectedTab,
        rt::ControlProperty::kEnabled, rt::ControlProperty::kReadOnly,
        rt::ControlProperty::kRequired, rt::ControlProperty::kTooltip, rt::ControlProperty::kIcon,
        rt::ControlProperty::kGeometry, rt::ControlProperty::kSortIndicator}) {
    apply_control(id, property, find(id)->state);
  }
}

// Stores the whole state but changes the widget only for the property named. An unknown id is
// ignored.
void WindowView::apply_control(rt::ControlId id, rt::ControlProperty property,
                               const rt::ControlState& state) {
  Control* control = find(id);
  if (!control)
    return;
  Applying applying(applying_);
  control->state = state;
  // Tested after the state is stored, so an echo still brings the stored state up to date. Setting
  // the widget again could undo what the user has typed since.
  if (is_echo(id, property, state))
    return;  // the widget shows it already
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
    // Choices count from 1, so a choice of 0 becomes index -1, which leaves the box with nothing
    // chosen.
    case rt::ControlProperty::kChoice:
      if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setCurrentIndex(state.choice - 1);
      break;
    case rt::ControlProperty::kSelectedTab:
      if (control->sheet && kind == rt::ControlKind::kSheet && state.selected_tab > 0) {
        control->sheet->setCurrentIndex(state.selected_tab - 1);
      }
      // Needed even though turning the tab refreshes through currentChanged: that signal does not
      // come when the tab was in front already.
      refresh_visibility();
      break;
    case rt::ControlProperty::kSelectedRow:
      if (control->list)
        control->list->select_row(state.selected_row - 1);
      break;
    case rt::ControlProperty::kEnabled:
      // A tab is enabled through its sheet, by index; other controls are enabled directly.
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
    case rt::ControlProperty::kMaxChars:
      // Set before any text: a line edit cuts what it is given to its limit.
      if (auto* entry = qobject_cast<QLineEdit*>(widget))
        entry->setMaxLength(state.max_chars > 0 ? state.max_chars : kNoTextLimit);
      break;
    case rt::ControlProperty::kTooltip:
      widget->setToolTip(qs(state.tooltip));
      break;
    case rt::ControlProperty::kStatusMessage:
      // Calls focus_entered() only to redraw the status zone; with applying_ up it posts nothing.
      if (focused_ && control_of(focused_) == id)
        focus_entered(focused_);
      break;
    case rt::ControlProperty::kIcon:
      if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // The icon of the state wins over the one described, and a button without text gets the
        // larger size.
        const std::string& name = state.icon.empty() ? control->description.icon : state.icon;
        button->setIcon(icon_for(name));
        const bool icon_only = state.text.empty();
        button->setIconSize(icon_only ? QSize(20, 20) : QSize(16, 16));
      }
      break;
    case rt::ControlProperty::kGeometry:
      apply_geometry(*control);
      break;
    case rt::ControlProperty::kSortIndicator:
      if (control->list)
        control->list->set_sort_mark(state.sort.column - 1, state.sort.descending);
      break;
  }
}

void WindowView::replace_chart(rt::ControlId chart, const rt::ChartData& data) {
  if (Control* control = find(chart); control && control->chart)
    control->chart->set_data(data);
}

// Replaces the rows and then selects again, since the old selection referred to the old rows. The
// list counts from 0: a selected row of 3 selects index 2, and 0 passes -1.
void WindowView::replace_rows(rt::ControlId list, std::vector<rt::ListRow> rows, int selected_row) {
  Control* control = find(list);
  if (!control || !control->list)
    return;
  Applying applying(applying_);
  control->list->set_rows(std::move(rows));
  control->state.selected_row = selected_row;
  control->list->select_row(selected_row - 1);
}

// A control shows only if neither it nor a container above it is hidden and the tabs above it are
// in front. For a field on the second tab while the first is in front, the call for the tab
// compares index 0 with 1 and gives false. An id not found counts as shown, and a control that is
// its own container ends the climb.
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

// Recomputes every control, because turning one tab or hiding one group changes what shows inside
// it. A tab is shown or hidden through its sheet, and its contents are separate controls that this
// same loop handles.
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

// Zones for which the state has no text are emptied; texts beyond the last zone are not shown.
void WindowView::apply_status_texts() {
  for (std::size_t zone = 0; zone < zones_.size(); ++zone) {
    const std::string text =
        zone < state_.status_texts.size() ? state_.status_texts[zone] : std::string();
    zones_[zone]->setText(qs(text));
  }
}

// Only lists have to be told, as their Shift-click comes from the mouse. Keys need nothing here:
// has_alert_key() reads the stored list at each press.
void WindowView::apply_alert_keys() {
  const bool shift_click = std::find(state_.alert_keys.begin(), state_.alert_keys.end(),
                                     rt::key::kShiftMouseLeft) != state_.alert_keys.end();
  for (auto& [id, control] : controls_) {
    if (control.list)
      control.list->set_shift_click_alert(shift_click);
  }
}

// Sizes and places the window. A width or height of 0 falls back to the described one, and the
// size is that of the client area, with the status bar added. A client of 600 by 400 and a bar of
// 22 make a window of 600 by 422; centred on a screen area whose centre is (959, 519), it goes to
// (659, 308).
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
  // A hidden window gets its resize event only when it is shown, after applying_ has dropped.
  // Recording the size now keeps resizeEvent() from posting it as the user's.
  reported_size_ = client_size;
}

// Tells whether a change is the user's own edit coming back. Values are compared as text, so
// numbers are converted and a ticked box is looked up as "1". Properties outside these five are
// not looked up and are applied each time.
bool WindowView::is_echo(rt::ControlId id, rt::ControlProperty property,
                         const rt::ControlState& state) {
  using What = rt::ScreenEdit::What;
  switch (property) {
    case rt::ControlProperty::kText:
      return echoes_.is_echo(id, What::kText, state.text);
    case rt::ControlProperty::kChecked:
      return echoes_.is_echo(id, What::kChecked, state.checked ? "1" : "0");
    case rt::ControlProperty::kChoice:
      return echoes_.is_echo(id, What::kChoice, std::to_string(state.choice));
    case rt::ControlProperty::kSelectedTab:
      return echoes_.is_echo(id, What::kSelectedTab, std::to_string(state.selected_tab));
    case rt::ControlProperty::kSelectedRow:
      return echoes_.is_echo(id, What::kSelectedRow, std::to_string(state.selected_row));
    default:
      return false;
  }
}

void WindowView::apply_window(rt::WindowProperty property, const rt::WindowState& state) {
  Applying applying(applying_);
  state_ = state;
  // Focus belongs to the window, so it is looked up under control 0 with the id of the focused
  // control as the value.
  if (property == rt::WindowProperty::kFocus &&
      echoes_.is_echo(0, rt::ScreenEdit::What::kFocus, std::to_string(state_.focus))) {
    return;  // the user put the focus there
  }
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
      // Recorded first, so that focus_entered() does not report the program's own move as the
      // user's.
      reported_focus_ = state_.focus;
      focus_control(state_.focus);
      break;
    case rt::WindowProperty::kAlertKeys:
      apply_alert_keys();
      break;
  }
}

// Climbs from the control through its containers and brings each tab on the way to the front. It
// ends at an id that is not found, such as 0, or at a control that contains itself.
void WindowView::focus_control(rt::ControlId id) {
  // The tabs holding the control come to the front first, outermost last.
  for (rt::ControlId at = id; Control* c = find(at); at = c->container) {
    if (c->description.kind == rt::ControlKind::kTab && c->sheet && c->tab_index >= 0) {
      c->sheet->setCurrentIndex(c->tab_index);
    }
    if (c->container == at)
      break;
  }
  // Done before setFocus(), since a widget still hidden cannot take the focus at once.
  refresh_visibility();
  Control* control = find(id);
  if (control && control->description.kind != rt::ControlKind::kTab) {
    control->widget->setFocus(Qt::OtherFocusReason);
  }
}

QWidget* WindowView::control_widget(rt::ControlId control) const {
  const auto found = controls_.find(control);
  return found == controls_.end() ? nullptr : found->second.widget;
}

// Climbs from the widget to the nearest marked one, because the focus may be on an inner part of a
// control. Reaching the view itself, or starting from null, gives 0.
rt::ControlId WindowView::control_of(const QWidget* widget) const {
  for (const QWidget* w = widget; w && w != this; w = w->parentWidget()) {
    const QVariant id = w->property("zorva_control");
    if (id.isValid())
      return id.toInt();
  }
  return 0;
}

}  // namespace qtfe
