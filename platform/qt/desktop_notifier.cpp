/*
 * Sends notices over D-Bus and matches the service's answers to the caller's keys. show_notice
 * sends Notify and returns; the reply brings the id the service chose, which shown_ stores with
 * the key. When a signal arrives later, take_action looks the id up to emit chosen, and
 * take_closed drops it. Errors in sending end in fail.
 */
#include "platform/qt/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <utility>

namespace qtfe {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
// The service's own timeout for the notice.
constexpr int kServiceTimeout = -1;

}  // namespace

DesktopNotifier::DesktopNotifier(QString application, QString desktop_entry, QString icon,
                                 QObject* parent)
    : QObject(parent),
      application_(std::move(application)),
      desktop_entry_(std::move(desktop_entry)),
      icon_(std::move(icon)) {}

DesktopNotifier::~DesktopNotifier() {
  if (listening_) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                   SLOT(take_action(uint, QString)));
    bus.disconnect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                   SLOT(take_closed(uint, uint)));
  }
}

void DesktopNotifier::show_notice(const QString& title, const QString& body, qint64 key) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    fail(QStringLiteral("no hay bus de sesión de D-Bus (%1)").arg(bus.lastError().message()));
    return;
  }
  // Before the first notice, so no choice can come before its signal is heard.
  if (!listening_) {
    // The slots are matched by the text of their signatures at run time, so renaming one or
    // changing its parameters breaks the connection without a compile error. While either
    // connection fails, listening_ stays false and the next notice tries again.
    listening_ = bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                             SLOT(take_action(uint, QString))) &&
                 bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"),
                             this, SLOT(take_closed(uint, uint)));
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  // The service expects the urgency as a single byte, hence uchar: a plain 1 would travel as a
  // 32-bit integer. 1 is normal urgency.
  const QVariantMap hints{
      {QStringLiteral("desktop-entry"), desktop_entry_},
      {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)},
  };
  // Order and types follow the signature of Notify. The uint 0 is the id of a notice to replace,
  // so each call makes a new one; the actions are pairs of a name and its label.
  call << application_ << uint{0} << icon_ << title << body
       << QStringList{kDefaultAction, QStringLiteral("Abrir")} << hints << kServiceTimeout;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  // With this object as context, a reply that comes after its destruction calls nothing. The
  // watcher is released with deleteLater because it is still emitting.
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, key](QDBusPendingCallWatcher* finished) {
            const QDBusPendingReply<uint> reply = *finished;
            finished->deleteLater();
            if (reply.isError()) {
              fail(QStringLiteral("el servicio de avisos del escritorio no responde (%1)")
                       .arg(reply.error().message()));
              return;
            }
            shown_.insert(reply.value(), key);
            emit shown(key);
          });
}

void DesktopNotifier::take_action(uint id, const QString& action) {
  // The signal is broadcast on the session bus, so ids of other programs' notices arrive too;
  // those not in shown_ are ignored. The entry stays until take_closed removes it.
  const auto shown = shown_.constFind(id);
  if (shown == shown_.constEnd() || action != kDefaultAction) {
    return;
  }
  const qint64 key = *shown;
  // Some services leave a chosen notice up; it has done its work.
  QDBusConnection::sessionBus().asyncCall(
      QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                     QStringLiteral("CloseNotification"))
      << id);
  emit chosen(key);
}

void DesktopNotifier::take_closed(uint id, uint /*reason*/) {
  // Expired, dismissed or closed by a call, the id is finished either way. Removing an unknown id
  // does nothing.
  shown_.remove(id);
}

void DesktopNotifier::fail(const QString& reason) {
  // failed_ is not reset by a later success, so unavailable is emitted at most once per object.
  if (failed_) {
    return;
  }
  failed_ = true;
  emit unavailable(reason);
}

}  // namespace qtfe
