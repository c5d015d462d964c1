// What the reviewer meets on the desktop: without a notification service the
// host's log says so once; once one runs (the test's own, on a session bus
// of its own) a request assigned to them shows as its notice while the
// host's setting is on, and choosing it opens their reviewer browse at that
// request, through the module's export table, on the demo desk.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/event_log.h"
#include "platform/runtime/headless_driver.h"
#include "platform/runtime/text.h"
#include "platform/sql/thread_connection.h"
#include "suite/host/desktop/assignment_notifier.h"
#include "suite/host/host_services.h"
#include "suite/host/module_library.h"
#include "suite/host/profile.h"
#include "suite/host/session.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/request_assignment.h"
#include "suite/kd70/sign_in.h"
#include "tests/support/desktop/notification_server.h"
#include "tests/support/desktop/session_bus.h"
#include "tools/demo_data.h"

namespace {

std::filesystem::path ScratchFolder() {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("zorva-host-assignment-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Runs the GUI thread's events until `done` or `ms` pass.
template <class Done>
bool RunEventsUntil(Done done, int ms = 5000) {
  QDeadlineTimer deadline{ms};
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

// The demo desk's last open request, given to `reviewer` as another user
// would have.
int32_t GiveLastOpenRequest(const std::string& reviewer) {
  sqldb::Connection* connection = sqldb::thread_connection();
  auto statement = connection->prepare(
      "SELECT MAX(CODACCIDENTE) FROM RSO R WHERE NOT EXISTS (SELECT 1 FROM RSOS S "
      "WHERE S.CODACCIDENTE = R.CODACCIDENTE AND S.INDDEFINTIVA = '1')");
  if (statement->step() != sqldb::StepResult::kRow) {
    return 0;
  }
  const auto request = static_cast<int32_t>(statement->column_int(0));
  statement.reset();
  auto give = connection->prepare("UPDATE RSO SET REVISOR = ? WHERE CODACCIDENTE = ?");
  give->bind_text(1, reviewer);
  give->bind_int(2, request);
  return give->step() == sqldb::StepResult::kDone ? request : 0;
}

// The lines of the log file.
std::vector<std::string> LogLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in{file};
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST(AssignmentNotifierTest, ANoticeWhileTheSettingIsOnAndChoosingItOpensTheReviewerBrowse) {
  testdesktop::SessionBus bus;
  ASSERT_TRUE(bus.started()) << bus.error();
  ASSERT_TRUE(rt::claim_thread_one());
  const std::filesystem::path folder = ScratchFolder();
  sqldb::set_database((folder / "zorva.db").string());
  rt::HeadlessDriver driver;
  host::HostServices services{folder / "zorva.ini"};
  std::string error;
  std::unique_ptr<host::ModuleLibrary> module = host::ModuleLibrary::Open(ZORVA_TEST_MODULE, error);
  ASSERT_TRUE(module) << error;
  {
    host::Session session{*module, services};
    session.Init();
    admin::DemoResult demo;
    std::string message;
    ASSERT_TRUE(admin::LoadDemo({"clave-de-prueba", 2026}, demo, message)) << message;
    ASSERT_EQ(kd70::SignInWithoutPassword("admin", "ZORVA"), kd70::SignInResult::kSignedIn);
    host::SetWindowOptions(services.WindowOptions());
    const std::string reviewer = kd70::VLX.IDFUSR.str();
    const int32_t request = GiveLastOpenRequest(reviewer);
    ASSERT_NE(request, 0) << "the demo desk has open requests";
    std::string client;
    {
      const auto read = kd70::ReadAssignments({request}, error);
      ASSERT_TRUE(read && read->size() == 1) << error;
      client = read->front().client;
    }
    host::AssignmentNotifier notifier{session, services, QStringLiteral("org.zorva.Zorva")};
    bool shown = false;
    QObject::connect(&notifier.notifier(), &qtfe::DesktopNotifier::shown, [&] { shown = true; });

    // No notification service yet: one line in the log, however many notices.
    const std::filesystem::path log = folder / "zorva.log";
    ASSERT_TRUE(rt::open_event_log(log, error)) << error;
    notifier.Deliver({{request, reviewer, client}});
    notifier.Deliver({{request, reviewer, client}});
    ASSERT_TRUE(RunEventsUntil([&] { return !LogLines(log).empty(); }));
    RunEventsUntil([] { return false; }, 300);
    rt::close_event_log();
    const std::vector<std::string> lines = LogLines(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("| escritorio | no se pueden mostrar avisos: "), std::string::npos)
        << lines[0];
    EXPECT_FALSE(shown);

    // The desktop's service starts.
    testdesktop::NotificationServer server;
    ASSERT_TRUE(server.registered());

    // Off: nothing is shown.
    EXPECT_TRUE(services.NoticesOfAssignments()) << "on by default";
    ASSERT_TRUE(services.SetNoticesOfAssignments(false, &error)) << error;
    notifier.Deliver({{request, reviewer, client}});
    EXPECT_FALSE(RunEventsUntil([&] { return !server.notices().empty(); }, 1000));

    ASSERT_TRUE(services.SetNoticesOfAssignments(true, &error)) << error;
    notifier.Deliver({{request, reviewer, client}});
    ASSERT_TRUE(server.wait_for_notices(1));
    const testdesktop::ReceivedNotice notice = server.notices().front();
    EXPECT_EQ(notice.title, QStringLiteral("Solicitud asignada"));
    EXPECT_EQ(notice.body.toStdString(), "Solicitud " + std::to_string(request) + " · " + client);
    EXPECT_EQ(notice.application, QStringLiteral("Sistema de Soporte"));
    ASSERT_TRUE(RunEventsUntil([&] { return shown; }));

    // The reviewer chooses it: their browse opens at that request.
    ASSERT_TRUE(driver.open_windows().empty());
    server.choose(notice.id);
    ASSERT_TRUE(RunEventsUntil([&] { return !driver.open_windows().empty(); }));
    const rt::WindowId browse = driver.open_windows().front();
    ASSERT_TRUE(driver.wait_idle(browse));
    EXPECT_EQ(driver.window(browse)->state.caption, "Respuestas a Requerimientos por Revisor");
    const auto list = driver.control(browse, "?BROWSE:1");
    ASSERT_TRUE(list) << list.error();
    ASSERT_GT(list->selected_row, 0);
    const auto rows = driver.rows(browse, "?BROWSE:1");
    ASSERT_TRUE(rows) << rows.error();
    EXPECT_EQ(rt::clip(rows->at(list->selected_row - 1).cells.at(0)), std::to_string(request));
    EXPECT_EQ(driver.control(browse, "?PRO:RAZONSOCIAL")->text, client);

    EXPECT_TRUE(session.End());
  }
  module.reset();
  sqldb::close_thread_connection();
  std::filesystem::remove_all(folder);
}

}  // namespace
