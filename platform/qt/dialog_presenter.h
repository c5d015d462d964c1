#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "platform/runtime/front_end.h"

class QWidget;

namespace qtfe {

// Shows the dialogs procedure threads ask for and answers each through its own
// reply channel. Dialogs are opened with open(), never exec(): nested event loops
// started for two threads would have to return last-in first-out. Each reply
// channel is owned by the dialog's own connection, so a dialog destroyed without
// an answer wakes its thread with the safe answer instead of hanging it.
class DialogPresenter : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  // Dialogs still open go with it, so their threads wake with the safe answers.
  ~DialogPresenter() override;

  // `parent`: the window the asking thread works in; null for none.
  void present(rt::DialogRequested request, QWidget* parent);

 signals:
  // A dialog is on screen (for screenshots and tests).
  void dialog_shown(QWidget* dialog);
  // The application is asked to end with this exit code.
  void halt_requested(int exit_code);

 private:
  void message_box(const rt::MessageBoxRequest& request, rt::ReplyChannel reply, QWidget* parent);
  void stop_box(const rt::StopBoxRequest& request, rt::ReplyChannel reply, QWidget* parent);
  void file_dialog(const rt::FileDialogRequest& request, rt::ReplyChannel reply, QWidget* parent);
  void popup_menu(const rt::PopupMenuRequest& request, rt::ReplyChannel reply, QWidget* parent);
  void shown(QWidget* dialog);

  std::vector<QPointer<QWidget>> open_;
};

}  // namespace qtfe
