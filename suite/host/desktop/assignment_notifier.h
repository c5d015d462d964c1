#pragma once

#include <QObject>
#include <vector>

#include "platform/qt/desktop_notifier.h"
#include "suite/host/host_services.h"
#include "suite/host/session.h"
#include "suite/kd70/request_assignment.h"

namespace host {

// The exported procedure a chosen notice opens, at its request.
inline constexpr const char* kReviewerBrowse = "ZORVA:BRWRSORPTA";

// Tells the reviewer through the desktop's notification service of the
// requests someone else just assigned to them, while "Avisar de solicitudes
// asignadas" is on; choosing a notice opens the reviewer browse at its
// request on a procedure thread of its own. Lives on the GUI thread; Deliver
// is called from the watch's thread. Without a notification service the
// host's log says so in one line, and nothing else happens.
class AssignmentNotifier : public QObject {
  Q_OBJECT

 public:
  // `icon`: the program's icon, a file or a theme name.
  AssignmentNotifier(Session& session, HostServices& services, const QString& icon,
                     QObject* parent = nullptr);

  // From any thread: the notices for these requests, on the GUI thread.
  void Deliver(std::vector<kd70::RequestAssignment> assigned);
  qtfe::DesktopNotifier& notifier() { return notifier_; }

 private:
  void Show(const std::vector<kd70::RequestAssignment>& assigned);
  void Open(qint64 request);

  Session& session_;
  HostServices& services_;
  qtfe::DesktopNotifier notifier_;
};

}  // namespace host
