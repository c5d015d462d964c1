/*
 * Starts a private dbus-daemon, reads its address through a pipe on its standard output and
 * exports it to the environment. The constructor blocks until the daemon ends the line or closes
 * the pipe; the destructor ends a spawned daemon even when no address came.
 */
#include "tests/support/desktop/session_bus.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace testdesktop {

SessionBus::SessionBus() {
  int out[2];
  if (pipe(out) != 0) {
    error_ = std::strerror(errno);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char program[] = "dbus-daemon";
  char session[] = "--session";
  char no_fork[] = "--nofork";
  char print[] = "--print-address=1";
  char* argv[] = {program, session, no_fork, print, nullptr};
  const int spawned = posix_spawnp(&pid_, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before the read, or a daemon that exits without printing
  // would never give end of file.
  close(out[1]);
  if (spawned != 0) {
    // posix_spawnp returns the error number instead of setting errno.
    error_ = std::string{"dbus-daemon: "} + std::strerror(spawned);
    pid_ = -1;
    close(out[0]);
    return;
  }
  // The daemon prints its address once it listens.
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') {
    address_ += c;
  }
  close(out[0]);
  if (address_.empty()) {
    error_ = "dbus-daemon gave no address";
    return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

SessionBus::~SessionBus() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // Collects the ended daemon, which would otherwise stay a zombie.
    waitpid(pid_, &status, 0);
  }
}

}  // namespace testdesktop
