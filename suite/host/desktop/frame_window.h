#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <string>
#include <vector>

#include "suite/host/host_services.h"
#include "suite/host/menu_entries.h"
#include "suite/host/session.h"

namespace host {

// The host's frame: a menu of the windows the module exports, "Mostrar árbol
// de Soporte", the setting "Avisar de solicitudes asignadas" and "Salir", and a status bar with
// what the tree tells the host's main thread and who works in which version. A plain Qt window
// rather than a runtime window, because it needs a menu bar, which runtime windows do not have, and
// lives on the GUI thread, which is the host's main procedure thread (thread 1).
class FrameWindow : public QMainWindow {
  Q_OBJECT

 public:
  FrameWindow(Session& session, HostServices& services, const std::vector<MenuEntry>& entries);

  // The user signed in: the frame shows who, and the tree starts.
  void SignedIn(const std::string& user);

 signals:
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void StartProcedure(const MenuEntry& entry);
  void ShowTree();
  void TakeNotifications();
  void SetAssignmentNotices(bool on);

  Session& session_;
  HostServices& services_;
  QLabel* user_label_;
  QTimer notifications_;
};

}  // namespace host
