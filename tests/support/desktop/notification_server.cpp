/*
 * Plays the desktop's notification service on a bus connection of its own: the constructor exports
 * the object and takes the service name, Notify and CloseNotification record what arrives, and
 * signals go back to the program. Calls are handled by the event loop of the thread the object
 * lives in, so a test has to run that loop, as wait_for_notices does, before it looks at the
 * records.
 */
#include "tests/support/desktop/notification_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace testdesktop {
namespace {

const QString kConnection = QStringLiteral("zorva-test-notification-server");
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr uint kDismissed = 2;

}  // namespace

NotificationServer::NotificationServer()
    : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection)) {
  // The object is exported before the name is taken, so a client that finds the service also finds
  // its object.
  registered_ = connection_.isConnected() &&
                connection_.registerObject(kPath, this,
                                           QDBusConnection::ExportScriptableSlots |
                                               QDBusConnection::ExportScriptableSignals) &&
                connection_.registerService(kService);
}

NotificationServer::~NotificationServer() {
  connection_.unregisterService(kService);
  connection_.unregisterObject(kPath);
  QDBusConnection::disconnectFromBus(kConnection);
}

bool NotificationServer::wait_for_notices(int count, int timeout_ms) {
  QDeadlineTimer deadline{timeout_ms};
  while (notices_.size() < count && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // Counted again, because the last notice may arrive in the same round in which the deadline
  // passes.
  return notices_.size() >= count;
}

void NotificationServer::choose(uint id) {
  emit ActionInvoked(id, QStringLiteral("default"));
  emit NotificationClosed(id, kDismissed);
}

uint NotificationServer::Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                                const QString& summary, const QString& body,
                                const QStringList& actions, const QVariantMap& hints,
                                int /*expire_timeout*/) {
  // Replacements are recorded too, so new ids can skip: a first notice gets 1, its replacement
  // keeps 1, and the next new one gets 3.
  const uint id = replaces_id != 0 ? replaces_id : static_cast<uint>(notices_.size() + 1);
  notices_.push_back({id, app_name, app_icon, summary, body, actions, hints});
  return id;
}

void NotificationServer::CloseNotification(uint id) {
  closed_.push_back(id);
  emit NotificationClosed(id, kDismissed);
}

QStringList NotificationServer::GetCapabilities() {
  return {QStringLiteral("actions"), QStringLiteral("body")};
}

// Qt D-Bus sends the return value first and the reference parameters after it as further reply
// values.
QString NotificationServer::GetServerInformation(QString& vendor, QString& version,
                                                 QString& protocol_version) {
  vendor = QStringLiteral("zorva-test");
  version = QStringLiteral("1");
  protocol_version = QStringLiteral("1.2");
  return QStringLiteral("zorva-test-notifications");
}

}  // namespace testdesktop
