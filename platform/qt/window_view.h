#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "platform/qt/dialog_units.h"
#include "platform/qt/echo_filter.h"
#include "platform/runtime/front_end.h"

class QLabel;
class QStatusBar;
class QTabWidget;

namespace qtfe {

class ChartView;
class ListView;

// Where a window view sends what the user does (rt::post_input in the program).
using InputSink = std::function<void(rt::WindowId, rt::Input)>;

// One runtime window drawn as a top-level Qt window: its controls placed from
// dialog units of its own font, kept equal to the window's state, and what the
// user does posted back as screen edits and events. It never calls window logic.
class WindowView : public QWidget {
  Q_OBJECT

 public:
  WindowView(const rt::WindowOpened& opened, InputSink sink);
  ~WindowView() override;

  rt::WindowId id() const { return id_; }
  const DialogUnits& units() const { return units_; }
  QWidget* client() const { return client_; }

  void apply_window(rt::WindowProperty property, const rt::WindowState& state);
  void apply_control(rt::ControlId control, rt::ControlProperty property,
                     const rt::ControlState& state);
  void replace_rows(rt::ControlId list, std::vector<rt::ListRow> rows, int selected_row);
  void replace_chart(rt::ControlId chart, const rt::ChartData& data);

  // The widget drawing a control (for a tab: the sheet's page); null when unknown.
  QWidget* control_widget(rt::ControlId control) const;
  // The control a widget (or a child of it) belongs to; 0: none.
  rt::ControlId control_of(const QWidget* widget) const;
  QStatusBar* status_bar() const { return status_bar_; }

  // Called by the screen as the focus moves and keys are pressed in this window.
  void focus_left(QWidget* widget);
  void focus_entered(QWidget* widget);
  // Whether a key is one of the window's alert keys, and posting one.
  bool has_alert_key(rt::KeyCode code) const;
  void post_alert_key(rt::KeyCode code);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Control {
    rt::ControlDescription description;
    rt::ControlState state;
    QWidget* widget = nullptr;
    ListView* list = nullptr;
    QTabWidget* sheet = nullptr;  // a sheet's own, or a tab's sheet
    int tab_index = -1;           // a tab's position in its sheet
    ChartView* chart = nullptr;
    rt::ControlId container = 0;  // the tab or group holding it
  };

  void build(const rt::WindowOpened& opened);
  void build_status_bar();
  // Frames under the controls they hold; prompts lead to the control after them.
  void stack_and_link();
  QWidget* make_widget(rt::ControlId id, Control& control);
  void connect_input(rt::ControlId id, Control& control);
  void apply_all(rt::ControlId id);
  void apply_text(Control& control);
  bool is_echo(rt::ControlId id, rt::ControlProperty property, const rt::ControlState& state);
  void apply_geometry(Control& control);
  void refresh_visibility();
  bool shown(rt::ControlId id) const;
  void apply_status_texts();
  void apply_alert_keys();
  void place_window(const rt::Rect& at);
  void focus_control(rt::ControlId id);
  void post(rt::Input input);
  void post_entry_text(rt::ControlId id);
  void enter_in_entry(rt::ControlId id);
  // The enabled, shown button that Enter presses anywhere in the window; 0: none.
  rt::ControlId default_button() const;
  Control* find(rt::ControlId id);

  rt::WindowId id_;
  InputSink sink_;
  DialogUnits units_;
  rt::WindowDescription description_;
  rt::WindowState state_;
  std::map<rt::ControlId, Control> controls_;
  QWidget* client_ = nullptr;
  QStatusBar* status_bar_ = nullptr;
  std::vector<QLabel*> zones_;
  QPointer<QWidget> focused_;
  int applying_ = 0;  // changes made for the window are not reported back to it
  EchoFilter echoes_;
  rt::ControlId reported_focus_ = 0;  // where the window last heard the focus is
  QSize reported_size_;
};

}  // namespace qtfe
