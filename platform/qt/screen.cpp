/*
 * Turns messages from the runtime into changes to Qt windows, and passes to those windows the
 * focus changes and alert keys that Qt reports for the whole application. handle() makes a
 * WindowView when a window opens, finds it again by its id for later messages and drops it on
 * close. A view answers through the copy of the input sink it gets when it is made. The map holds
 * guarded pointers, so a view deleted elsewhere reads as null and messages for it are ignored.
 */
#include "platform/qt/screen.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/qt/key_codes.h"

namespace qtfe {

Screen::Screen(InputSink sink, QObject* parent) : QObject(parent), sink_(std::move(sink)) {
  // Installed on the application, so the filter sees a key before the widget in focus does,
  // whichever window it is in.
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &Screen::on_focus_changed);
}

Screen::~Screen() {
  // Views are made without a Qt parent, so nothing else frees them here. One that is already gone
  // reads as null, and deleting null does nothing.
  for (auto& [id, view] : views_)
    delete view.data();
  delete help_.data();
}

WindowView* Screen::view(rt::WindowId window) const {
  const auto found = views_.find(window);
  return found == views_.end() ? nullptr : found->second.data();
}

void Screen::handle(rt::FrontEndMessage message) {
  std::visit(
      [this](auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, rt::WindowOpened>) {
          auto* view = new WindowView(m, sink_);
          views_[m.window] = view;
          // A window placed nowhere in particular opens over the one that called it.
          const WindowView* caller = this->view(m.caller);
          // A position of 0, 0 counts as none. With the caller's frame centred at (500, 400) and a
          // view of 200 by 100, whose own centre is (99, 49), the view moves to (401, 351).
          if (caller && m.state.at.x == 0 && m.state.at.y == 0) {
            view->move(caller->frameGeometry().center() - view->rect().center());
          }
          if (!m.state.hidden)
            view->show();
          emit window_shown(view);
        } else if constexpr (std::is_same_v<T, rt::WindowChanged>) {
          if (auto* v = view(m.window))
            v->apply_window(m.property, m.state);
        } else if constexpr (std::is_same_v<T, rt::ControlChanged>) {
          if (auto* v = view(m.window))
            v->apply_control(m.control, m.property, m.state);
        } else if constexpr (std::is_same_v<T, rt::ListRowsReplaced>) {
          if (auto* v = view(m.window))
            v->replace_rows(m.control, std::move(m.rows), m.selected_row);
        } else if constexpr (std::is_same_v<T, rt::ChartDataReplaced>) {
          if (auto* v = view(m.window))
            v->replace_chart(m.control, m.data);
        } else if constexpr (std::is_same_v<T, rt::WindowClosed>) {
          if (auto* v = view(m.window)) {
            v->hide();
            // The view outlives this call until the event loop runs again, so a handler of its own
            // still on the stack keeps a valid object.
            v->deleteLater();
          }
          views_.erase(m.window);
          emit window_closed(m.window);
        } else if constexpr (std::is_same_v<T, rt::DialogRequested>) {
          QWidget* parent = view(m.window);
          if (parent && !parent->isVisible())
            parent = nullptr;
          dialogs_.present(std::move(m), parent);
        } else if constexpr (std::is_same_v<T, rt::HelpRequested>) {
          if (!help_)
            help_ = new HelpViewer;
          help_->show_page(QString::fromStdString(m.path));
        }
      },
      message);
}

WindowView* Screen::view_of(const QWidget* widget) const {
  if (!widget)
    return nullptr;
  // The cast gives null for a top-level widget of another kind, such as a dialog, so its focus and
  // keys are left to Qt.
  return qobject_cast<WindowView*>(widget->window());
}

void Screen::on_focus_changed(QWidget* old, QWidget* now) {
  // Only a move inside one window leaves a control: switching to a box, another
  // window or another program keeps what is being typed where it is.
  WindowView* from = view_of(old);
  WindowView* to = view_of(now);
  if (from && from == to)
    from->focus_left(old);
  if (to)
    to->focus_entered(now);
}

bool Screen::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  // The widget test also guards the static_cast below: an application filter sees events for
  // objects that are not widgets too.
  if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType()) {
    return QObject::eventFilter(watched, event);
  }
  WindowView* view = view_of(static_cast<QWidget*>(watched));
  auto* key = static_cast<QKeyEvent*>(event);
  const rt::KeyCode code = key_code(*key);
  if (!view || !view->has_alert_key(code))
    return QObject::eventFilter(watched, event);
  if (type == QEvent::ShortcutOverride) {
    // The window's alert keys come before any shortcut of the widget in focus.
    event->accept();
    // An accepted override makes Qt send the key as an ordinary KeyPress, which comes back through
    // this filter and is posted below.
    return true;
  }
  // Holding the key down posts it once; the repeats are swallowed as well, so the widget in focus
  // does not get them.
  if (!key->isAutoRepeat())
    view->post_alert_key(code);
  return true;
}

}  // namespace qtfe
