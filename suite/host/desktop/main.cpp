// zorva: the suite's main program. Signs the user in, loads the support
// module, runs its tree on a thread of its own and shows what it tells the
// host; at the end every procedure thread is ended before the module goes.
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
#include "suite/host/desktop/display_check.h"
#include "suite/host/desktop/frame_window.h"
#include "suite/host/desktop/quit_on_signal.h"
#include "suite/host/desktop/screenshot.h"
#include "suite/host/host_services.h"
#include "suite/host/install_layout.h"
#include "suite/host/module_library.h"
#include "suite/host/profile.h"
#include "suite/host/session.h"
#include "suite/host/sign_in_window.h"
#include "suite/host/work_folder.h"

int main(int argc, char** argv) {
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
  QApplication::setWindowIcon(QIcon::fromTheme(
      QStringLiteral("org.zorva.Zorva"),
      QIcon(QString::fromStdString((data / "icons" / "org.zorva.Zorva.svg").string()))));
  host::QuitOnSignal quit_on_signal;
  auto front_end = std::make_unique<qtfe::FrontEndSetup>();
  qtfe::Screenshots::from_environment(front_end->screen());

  std::string error;
  if (!host::EnterWorkFolder(host::WorkFolder(), data, error)) {
    QMessageBox::critical(nullptr, QStringLiteral("Sistema de Soporte"),
                          QString::fromStdString(error));
    return 1;
  }
  if (!rt::open_event_log(rt::default_event_log(), error)) {
    std::fprintf(stderr, "zorva: %s\n", error.c_str());
  }
  host::HostServices services{host::DefaultSettingsFile()};
  std::unique_ptr<host::ModuleLibrary> module =
      host::ModuleLibrary::Open(host::DefaultModuleFile(), error);
  if (!module) {
    rt::log_event(rt::LogKind::kShown, "Sistema de Soporte",
                  "No se pudo cargar el módulo de soporte: " + error);
    QMessageBox::critical(nullptr, QStringLiteral("Sistema de Soporte"),
                          QStringLiteral("No se pudo cargar el módulo de soporte:\n%1")
                              .arg(QString::fromStdString(error)));
    return 1;
  }
  auto session = std::make_unique<host::Session>(*module, services);
  session->Init();
  host::SetWindowOptions(services.WindowOptions());

  host::FrameWindow frame{*session, module->menu_names()};
  host::FrameScreenshots screenshots{frame};
  // exit(), not quit(): quit() first asks every window to close, and runtime
  // windows refuse (their procedures decide), which would cancel the ending.
  QObject::connect(&frame, &host::FrameWindow::closing, &app, [] { QCoreApplication::exit(0); });
  const std::string application = services.Application();
  const rt::ThreadNumber sign_in = rt::start(
      [&frame, application] {
        const host::SignInOutcome outcome = host::SignInWindow(application);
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
  session.reset();
  module.reset();
  return status;
}
