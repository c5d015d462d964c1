#pragma once

#include <QObject>
#include <QPointer>
#include <map>

#include "platform/qt/dialog_presenter.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/front_end.h"

namespace qtfe {

// The GUI thread's side of the front end: mirrors every runtime window as a
// WindowView, applies what the windows say, shows their dialogs and help
// pages, and routes the focus and alert keys of its windows. Lives and is
// called on the GUI thread only.
class Screen : public QObject {
  Q_OBJECT

 public:
  explicit Screen(InputSink sink, QObject* parent = nullptr);
  ~Screen() override;

  void handle(rt::FrontEndMessage message);

  WindowView* view(rt::WindowId window) const;
  DialogPresenter* dialogs() { return &dialogs_; }
  // The help window, made at the first page asked for; null before.
  HelpViewer* help() const { return help_.data(); }

 signals:
  void window_shown(qtfe::WindowView* view);
  void window_closed(rt::WindowId window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WindowView* view_of(const QWidget* widget) const;
  void on_focus_changed(QWidget* old, QWidget* now);

  InputSink sink_;
  DialogPresenter dialogs_;
  std::map<rt::WindowId, QPointer<WindowView>> views_;
  QPointer<HelpViewer> help_;
};

}  // namespace qtfe
