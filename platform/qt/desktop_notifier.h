#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace qtfe {

// Notices shown by the desktop's notification service (the freedesktop
// org.freedesktop.Notifications interface on the session bus), each with a
// default action: choosing a notice emits `chosen` with the key it was shown
// with; `shown` says the service took a notice. Every call is asynchronous, so the GUI thread never
// waits for the service. Without a session bus or without the service, the first failure emits
// `unavailable` with its reason, once; later notices are still tried, so a service that starts
// later is used.
class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  // `application` names the program to the service, `desktop_entry` its
  // desktop entry (without .desktop); `icon` is the icon's file or theme name.
  DesktopNotifier(QString application, QString desktop_entry, QString icon,
                  QObject* parent = nullptr);
  ~DesktopNotifier() override;

  // Shows a notice; choosing it emits chosen(key).
  void show_notice(const QString& title, const QString& body, qint64 key);

 signals:
  void shown(qint64 key);
  void chosen(qint64 key);
  void unavailable(const QString& reason);

 private slots:
  void take_action(uint id, const QString& action);
  void take_closed(uint id, uint reason);

 private:
  void fail(const QString& reason);

  QString application_;
  QString desktop_entry_;
  QString icon_;
  bool listening_ = false;
  bool failed_ = false;
  QHash<uint, qint64> shown_;  // the service's notice id -> key
};

}  // namespace qtfe
