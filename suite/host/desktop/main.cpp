// zorva: the suite's main program. Signs the user in, loads the support
// module, runs its tree on a thread of its own and shows what it tells the
// host; at the end every procedure thread is ended before the module goes.
// The GUI thread never waits for the database: the module's INIT (which
// opens it) runs on a thread of its own while the sign-in is shown.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/qt/qt_front_end.h"
#include "platform/qt/screenshots.h"
#include "platform/runtime/event_log.h"
#include "platform/runtime/threads.h"
#include "platform/sql/thread_connection.h"
#include "suite/host/desktop/assignment_notifier.h"
#include "suite/host/desktop/command_line.h"
#include "suite/host/desktop/display_check.h"
#include "suite/host/desktop/frame_window.h"
#include "suite/host/desktop/quit_on_signal.h"
#include "suite/host/desktop/screenshot.h"
#include "suite/host/host_services.h"
#include "suite/host/install_layout.h"
#include "suite/host/menu_entries.h"
#include "suite/host/module_library.h"
#include "suite/host/profile.h"
#include "suite/host/session.h"
#include "suite/host/sign_in_window.h"
#include "suite/host/start_folder.h"
#include "suite/host/start_up.h"
#include "suite/host/work_folder.h"
#include "suite/kd70/globals.h"
#include "suite/vlx70/mail.h"

namespace {

// Before any thread runs, so a box of the GUI thread's own is safe here.
int Refuse(const QString& text) {
  rt::log_event(rt::LogKind::kShown, "Sistema de Soporte", text.toStdString());
  QMessageBox::critical(nullptr, QStringLiteral("Sistema de Soporte"), text);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::string answer; std::optional<int> status = host::AnswerCommandLine(argc, argv, answer)) {
    std::fputs(answer.c_str(), stdout);
    return *status;
  }
  // The tree notifies thread 1: the GUI thread, which runs the frame.
  rt::claim_thread_one();
  if (!host::DisplayReachable()) {
    std::fputs(
        "zorva: no hay pantalla disponible; ejecútelo en una sesión de escritorio o con: "
        "xvfb-run -a scripts/run\n",
        stderr);
    return 1;
  }
  QApplication app{argc, argv};
  QApplication::setApplicationName(QStringLiteral("zorva"));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.zorva.Zorva"));
  const std::filesystem::path data = host::DataFolder();
  const std::filesystem::path icon_file = data / "icons" / "org.zorva.Zorva.svg";
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.zorva.Zorva"),
                                               QIcon(QString::fromStdString(icon_file.string()))));
  host::QuitOnSignal quit_on_signal;
  auto front_end = std::make_unique<qtfe::FrontEndSetup>();
  qtfe::Screenshots::from_environment(front_end->screen());

  // What was named relative to the starting folder keeps naming it once the
  // program works in its work folder.
  const std::string settings_file = host::FromStartFolder(host::DefaultSettingsFile().string());
  std::string module_file = host::DefaultModuleFile().string();
  if (module_file.find('/') != std::string::npos) {
    module_file = host::FromStartFolder(module_file);  // a bare name is the loader's to find
  }
  std::string error;
  if (!host::EnterWorkFolder(host::WorkFolder(), data, error)) {
    return Refuse(QString::fromStdString(error));
  }
  if (!rt::open_event_log(rt::default_event_log(), error)) {
    std::fprintf(stderr, "zorva: %s\n", error.c_str());
  }
  host::HostServices services{settings_file};
  sqldb::set_database(host::DatabaseFromStartFolder(kd70::DatabaseTarget(&services)));
  std::unique_ptr<host::ModuleLibrary> module = host::ModuleLibrary::Open(module_file, error);
  if (!module) {
    return Refuse(QStringLiteral("No se pudo cargar el módulo de soporte:\n%1")
                      .arg(QString::fromStdString(error)));
  }
  auto session = std::make_unique<host::Session>(*module, services);
  auto start_up = std::make_unique<host::StartUp>(*session);
  start_up->Begin();
  host::SetWindowOptions(services.WindowOptions());

  host::FrameWindow frame{*session, services, host::MenuEntries(module->menu_names())};
  // The notification service reads the icon's file itself.
  host::AssignmentNotifier assignments{*session, services,
                                       std::filesystem::exists(icon_file)
                                           ? QString::fromStdString(icon_file.string())
                                           : QStringLiteral("org.zorva.Zorva")};
  host::FrameScreenshots screenshots{frame};
  // exit(), not quit(): quit() first asks every window to close, and runtime
  // windows refuse (their procedures decide), which would cancel the ending.
  QObject::connect(&frame, &host::FrameWindow::closing, &app, [] { QCoreApplication::exit(0); });
  const std::string application = services.Application();
  host::StartUp* preparing = start_up.get();
  const rt::ThreadNumber sign_in = rt::start(
      [&frame, &assignments, &session, application, preparing] {
        const host::SignInOutcome outcome = host::SignInWindow(application, preparing);
        if (outcome.signed_in) {
          // Off the GUI thread: what a send that died left in the outbox goes.
          vlx::TidyOutbox(kd70::GLO.CIAUSR.str());
          // The reviewer hears of requests others assign to them.
          session->WatchAssignments(kd70::VLX.IDFUSR.str(), kd70::VLX.USUARIO.str(),
                                    [&assignments](std::vector<kd70::RequestAssignment> assigned) {
                                      assignments.Deliver(std::move(assigned));
                                    });
        }
        // Back to the GUI thread; dropped if the frame is gone already.
        QMetaObject::invokeMethod(
            &frame,
            [&frame, outcome] {
              if (outcome.signed_in) {
                frame.SignedIn(outcome.user);
              } else {
                QCoreApplication::exit(0);
              }
            },
            Qt::QueuedConnection);
      },
      host::kProcedureStack);
  if (sign_in == 0) {
    std::fputs("zorva: no se pudo iniciar la ventana de ingreso\n", stderr);
    return 1;
  }
  const int status = QApplication::exec();

  frame.hide();
  // Without a screen, a dialog still open is given its safe answer, so every
  // thread can take the close-down and end.
  front_end.reset();
  if (!session->End(std::chrono::seconds(10))) {
    std::fputs("zorva: algunos procedimientos no terminaron; se cierra sin descargar el módulo\n",
               stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  start_up.reset();
  session.reset();
  module.reset();
  return status;
}
