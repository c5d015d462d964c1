/*
 * Builds the main window: a menu of procedures, a title in the middle and a status bar that
 * carries the messages. The constructor wires everything but does not show the window; SignedIn
 * does that and then starts the tree. Menu choices go to the session, and a start that fails
 * becomes status bar text, while the notices switch goes to the host services. A timer empties
 * this thread's mailbox into the status bar until the window closes.
 */
#include "suite/host/desktop/frame_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "build_version.h"
#include "suite/kd70/globals.h"

namespace host {
namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

FrameWindow::FrameWindow(Session& session, HostServices& services,
                         const std::vector<MenuEntry>& entries)
    : session_(session), services_(services), user_label_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Sistema de Soporte"));
  resize(720, 420);

  QMenu* menu = menuBar()->addMenu(QStringLiteral("&Soporte"));
  for (const MenuEntry& entry : entries) {
    // The entry is captured by value, because the vector belongs to the caller and may be gone
    // when the action is chosen.
    QAction* action =
        menu->addAction(Q(entry.text), this, [this, entry] { StartProcedure(entry); });
    // The procedure serves as the object name, so the action can be looked up without depending on
    // its caption.
    action->setObjectName(Q(entry.procedure));
  }
  if (!entries.empty()) {
    menu->addSeparator();
  }
  menu->addAction(Q(kShowTreeText), this, [this] { ShowTree(); });
  QAction* notices = menu->addAction(Q(kAssignmentNoticesText));
  notices->setObjectName(QStringLiteral("avisos-asignadas"));
  notices->setCheckable(true);
  // The tick is set before toggled is connected. The other way round, opening the window with the
  // notices on would save the setting again and show its message.
  notices->setChecked(services_.NoticesOfAssignments());
  connect(notices, &QAction::toggled, this, [this](bool on) { SetAssignmentNotices(on); });
  menu->addSeparator();
  menu->addAction(Q(kQuitText), this, [this] { close(); });

  auto* centre = new QWidget(this);
  auto* layout = new QVBoxLayout(centre);
  auto* title = new QLabel(QStringLiteral("Sistema de Soporte"), centre);
  QFont big = title->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  title->setFont(big);
  title->setAlignment(Qt::AlignCenter);
  layout->addStretch();
  layout->addWidget(title);
  layout->addStretch();
  setCentralWidget(centre);

  // A permanent widget stays in view while showMessage's temporary texts come and go.
  statusBar()->addPermanentWidget(user_label_);
  // The tree notifies thread 1, which is this (the GUI) thread; its mailbox is
  // read between the GUI's own events.
  connect(&notifications_, &QTimer::timeout, this, [this] { TakeNotifications(); });
  // Every 100 ms, so a notification waits about a tenth of a second at most while the GUI is idle.
  notifications_.start(100);
}

void FrameWindow::SignedIn(const std::string& user) {
  std::string who = user;
  if (const std::string company = kd70::GLO.CIAUSR.str(); !company.empty()) {
    who += " · " + company;
  }
  who += std::string{" · versión "} + build::kVersion;
  user_label_->setText(Q(who));
  // The tree may carry the same caption; the frame also names the user.
  setWindowTitle(Q("Sistema de Soporte — " + user));
  show();
  // Zero means that no tree was started; the window stays usable and points the user to the menu.
  if (session_.StartTree() == 0) {
    statusBar()->showMessage(QStringLiteral("Elija un procedimiento del menú Soporte"));
  }
}

void FrameWindow::StartProcedure(const MenuEntry& entry) {
  if (session_.Start(entry.procedure) == 0) {
    QString text = Q(entry.text);
    // The caption holds "&" as the menu's shortcut mark, so "&Abrir" is named here as "Abrir".
    statusBar()->showMessage(QStringLiteral("No se pudo abrir «%1»").arg(text.remove(u'&')));
  }
}

void FrameWindow::ShowTree() {
  switch (session_.ShowTreeAgain()) {
    case Session::ShowTree::kNoTree:
      statusBar()->showMessage(QStringLiteral("El módulo no tiene árbol de Soporte"));
      break;
    case Session::ShowTree::kShown:
      statusBar()->showMessage(QStringLiteral("Árbol de Soporte visible de nuevo"));
      break;
    case Session::ShowTree::kStarted:
    case Session::ShowTree::kAlreadyShown:
      break;
  }
}

void FrameWindow::SetAssignmentNotices(bool on) {
  std::string error;
  if (!services_.SetNoticesOfAssignments(on, &error)) {
    statusBar()->showMessage(QStringLiteral("No se pudo guardar el ajuste: %1").arg(Q(error)));
    return;
  }
  statusBar()->showMessage(on ? QStringLiteral("Se avisará de las solicitudes asignadas")
                              : QStringLiteral("No se avisará de las solicitudes asignadas"));
}

void FrameWindow::TakeNotifications() {
  // With a zero timeout the call returns at once, so the loop drains the mailbox without blocking
  // the GUI. When several are waiting, the last one's text is what stays on show.
  while (std::optional<rt::Notification> n =
             rt::receive_notification(std::chrono::milliseconds(0))) {
    statusBar()->showMessage(Q(session_.Notified(*n)));
  }
}

void FrameWindow::closeEvent(QCloseEvent* event) {
  // The timer stops before closing() is emitted, so no notification is taken by it while the
  // receivers wind things down or afterwards.
  notifications_.stop();
  emit closing();
  event->accept();
}

}  // namespace host
