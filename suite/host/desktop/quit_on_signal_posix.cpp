/*
 * Turns SIGINT and SIGTERM into an exit from the Qt event loop by way of a pipe: the handler
 * writes a byte, and the notifier on the read end runs the exit inside the loop. The pipe and
 * notifier exist before the handlers are installed, and the destructor restores the default
 * handling before it closes the pipe.
 */
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

#include "suite/host/desktop/quit_on_signal.h"

namespace host {
namespace {

int wake_pipe[2] = {-1, -1};

void Wake(int) {
  const char byte = 1;
  // Only async-signal-safe work here; a full pipe already says enough.
  [[maybe_unused]] const ssize_t written = write(wake_pipe[1], &byte, 1);
}

}  // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent) {
  if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return;
  }
  notifier_ = new QSocketNotifier(wake_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [] {
    char drained[16];
    // The read end does not block, so this stops once empty.
    while (read(wake_pipe[0], drained, sizeof drained) > 0) {
    }
    QCoreApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = &Wake;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal() {
  if (notifier_ == nullptr) {
    return;
  }
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  close(wake_pipe[0]);
  close(wake_pipe[1]);
}

}  // namespace host
