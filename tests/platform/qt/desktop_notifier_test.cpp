// The desktop notifier against a real session bus (a dbus-daemon of the
// test's own) and a notification service that records what it was asked and
// lets the test choose a notice, as the desktop's user would.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "platform/qt/desktop_notifier.h"
#include "tests/support/desktop/notification_server.h"
#include "tests/support/desktop/session_bus.h"

namespace {

// One bus for the whole program, started before its first use.
testdesktop::SessionBus& Bus() {
  static testdesktop::SessionBus bus;
  return bus;
}

class DesktopNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Bus().started()) << Bus().error(); }

  static bool WaitFor(QSignalSpy& spy, int count) {
    for (int i = 0; i < 100 && spy.count() < count; ++i) {
      spy.wait(50);
    }
    return spy.count() >= count;
  }
};

TEST_F(DesktopNotifierTest, ShowsEachNoticeWithItsDefaultActionAndTellsWhichOneWasChosen) {
  testdesktop::NotificationServer server;
  ASSERT_TRUE(server.registered());
  qtfe::DesktopNotifier notifier{QStringLiteral("Sistema de Soporte"),
                                 QStringLiteral("org.zorva.Zorva"),
                                 QStringLiteral("/usr/share/zorva/icons/org.zorva.Zorva.svg")};
  QSignalSpy shown{&notifier, &qtfe::DesktopNotifier::shown};
  QSignalSpy chosen{&notifier, &qtfe::DesktopNotifier::chosen};
  QSignalSpy unavailable{&notifier, &qtfe::DesktopNotifier::unavailable};

  notifier.show_notice(QStringLiteral("Solicitud asignada"),
                       QStringLiteral("Solicitud 123 · Cliente Uno"), 123);
  notifier.show_notice(QStringLiteral("Solicitud asignada"),
                       QStringLiteral("Solicitud 124 · Distribuidora Sur"), 124);
  ASSERT_TRUE(server.wait_for_notices(2));
  const testdesktop::ReceivedNotice& first = server.notices().at(0);
  EXPECT_EQ(first.application, QStringLiteral("Sistema de Soporte"));
  EXPECT_EQ(first.icon, QStringLiteral("/usr/share/zorva/icons/org.zorva.Zorva.svg"));
  EXPECT_EQ(first.title, QStringLiteral("Solicitud asignada"));
  EXPECT_EQ(first.body, QStringLiteral("Solicitud 123 · Cliente Uno"));
  EXPECT_EQ(first.actions, (QStringList{"default", "Abrir"}));
  EXPECT_EQ(first.hints.value("desktop-entry").toString(), QStringLiteral("org.zorva.Zorva"));
  // The notifier knows a notice by the id the service answered with.
  ASSERT_TRUE(WaitFor(shown, 2));
  EXPECT_EQ(shown.at(0).at(0).toLongLong(), 123);

  server.choose(server.notices().at(1).id);
  ASSERT_TRUE(WaitFor(chosen, 1));
  EXPECT_EQ(chosen.at(0).at(0).toLongLong(), 124);
  server.choose(server.notices().at(0).id);
  ASSERT_TRUE(WaitFor(chosen, 2));
  EXPECT_EQ(chosen.at(1).at(0).toLongLong(), 123);
  // A chosen notice has done its work: the notifier takes it down.
  for (int i = 0; i < 100 && server.closed().size() < 2; ++i) {
    QTest::qWait(20);
  }
  EXPECT_EQ(server.closed(), (QVector<uint>{server.notices().at(1).id, server.notices().at(0).id}));
  // A closed notice, or one another program showed, chooses nothing.
  server.choose(server.notices().at(0).id);
  server.choose(99);
  chosen.wait(200);
  EXPECT_EQ(chosen.count(), 2);
  EXPECT_EQ(unavailable.count(), 0);
}

TEST_F(DesktopNotifierTest, WithoutTheServiceItSaysSoOnceAndChoosesNothing) {
  qtfe::DesktopNotifier notifier{QStringLiteral("Sistema de Soporte"),
                                 QStringLiteral("org.zorva.Zorva"),
                                 QStringLiteral("org.zorva.Zorva")};
  QSignalSpy shown{&notifier, &qtfe::DesktopNotifier::shown};
  QSignalSpy chosen{&notifier, &qtfe::DesktopNotifier::chosen};
  QSignalSpy unavailable{&notifier, &qtfe::DesktopNotifier::unavailable};
  notifier.show_notice(QStringLiteral("Solicitud asignada"), QStringLiteral("Solicitud 1"), 1);
  notifier.show_notice(QStringLiteral("Solicitud asignada"), QStringLiteral("Solicitud 2"), 2);
  ASSERT_TRUE(WaitFor(unavailable, 1));
  unavailable.wait(300);
  EXPECT_EQ(unavailable.count(), 1);
  EXPECT_TRUE(unavailable.at(0).at(0).toString().contains(QStringLiteral("avisos del escritorio")))
      << unavailable.at(0).at(0).toString().toStdString();
  EXPECT_EQ(chosen.count(), 0);
  EXPECT_EQ(shown.count(), 0);
}

}  // namespace
