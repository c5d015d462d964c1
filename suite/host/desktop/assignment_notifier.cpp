/*
 * Carries assigned requests from the watch's thread to desktop notices, and a chosen notice back
 * into the program. Deliver queues the list to this object's thread, Show turns it into notices
 * tagged with their request number, and the notifier's chosen signal hands that number to Open.
 * The settings, the notifier and the session are thus used on this object's thread and not on the
 * watch's.
 */
#include "suite/host/desktop/assignment_notifier.h"

#include <utility>

#include "platform/runtime/event_log.h"
#include "suite/host/assignment_notices.h"

namespace host {
namespace {

constexpr const char* kNoticesName = "Avisos de solicitudes asignadas";

}  // namespace

AssignmentNotifier::AssignmentNotifier(Session& session, HostServices& services,
                                       const QString& icon, QObject* parent)
    : QObject(parent),
      session_(session),
      services_(services),
      notifier_(QStringLiteral("Sistema de Soporte"), QStringLiteral("org.zorva.Zorva"), icon) {
  connect(&notifier_, &qtfe::DesktopNotifier::chosen, this, &AssignmentNotifier::Open);
  connect(&notifier_, &qtfe::DesktopNotifier::unavailable, this, [](const QString& reason) {
    rt::log_event(rt::LogKind::kDesktop, kNoticesName,
                  "no se pueden mostrar avisos: " + reason.toStdString());
  });
}

void AssignmentNotifier::Deliver(std::vector<kd70::RequestAssignment> assigned) {
  // The list is moved into the lambda, so it outlives the caller. With this object as the context,
  // Qt drops a call still queued when the object is destroyed.
  QMetaObject::invokeMethod(
      this, [this, assigned = std::move(assigned)] { Show(assigned); }, Qt::QueuedConnection);
}

// The setting is read as each burst comes, so turning it off takes at once.
void AssignmentNotifier::Show(const std::vector<kd70::RequestAssignment>& assigned) {
  if (!services_.NoticesOfAssignments()) {
    return;
  }
  for (const DeskNotice& notice : AssignmentNotices(assigned)) {
    notifier_.show_notice(QString::fromStdString(notice.title), QString::fromStdString(notice.body),
                          notice.request);
  }
}

void AssignmentNotifier::Open(qint64 request) {
  // Zero means that nothing was started.
  if (session_.StartAt(kReviewerBrowse, static_cast<long>(request)) == 0) {
    rt::log_event(rt::LogKind::kDesktop, kNoticesName,
                  "no se pudo abrir la solicitud " + std::to_string(request));
  }
}

}  // namespace host
