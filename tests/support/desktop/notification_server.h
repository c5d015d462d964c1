#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

namespace testdesktop {

// One Notify call as the service received it.
struct ReceivedNotice {
  uint id = 0;
  QString application;
  QString icon;
  QString title;
  QString body;
  QStringList actions;
  QVariantMap hints;
};

// The desktop's notification service as the test's session bus offers it:
// org.freedesktop.Notifications on a connection of its own, so every call
// and signal goes through the daemon as from a real desktop. It records the
// notices and, when the test chooses one, sends ActionInvoked and then
// NotificationClosed, as a desktop does.
class NotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  NotificationServer();
  ~NotificationServer() override;

  // False when the service's name could not be taken on the bus.
  bool registered() const { return registered_; }
  const QVector<ReceivedNotice>& notices() const { return notices_; }
  // The notices the program closed itself (CloseNotification), in order.
  const QVector<uint>& closed() const { return closed_; }
  // Waits, running the calling thread's Qt events, until `count` notices came.
  bool wait_for_notices(int count, int timeout_ms = 5000);
  // The user chooses the notice's default action.
  void choose(uint id);

 public slots:
  Q_SCRIPTABLE uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                           const QString& summary, const QString& body, const QStringList& actions,
                           const QVariantMap& hints, int expire_timeout);
  Q_SCRIPTABLE void CloseNotification(uint id);
  Q_SCRIPTABLE QStringList GetCapabilities();
  Q_SCRIPTABLE QString GetServerInformation(QString& vendor, QString& version,
                                            QString& protocol_version);

 signals:
  Q_SCRIPTABLE void ActionInvoked(uint id, const QString& action_key);
  Q_SCRIPTABLE void NotificationClosed(uint id, uint reason);

 private:
  QDBusConnection connection_;
  bool registered_ = false;
  QVector<ReceivedNotice> notices_;
  QVector<uint> closed_;
};

}  // namespace testdesktop
