/*
 * Finds programs on the PATH and runs them directly from an argument list. The waiting way reads
 * the program's output through a pipe until end of file or the deadline, then reaps the child. The
 * detached way forks twice so that the program is not this process's child, and a second kind of
 * pipe carries back the error number of a failed fork or exec. The descriptors opened here are
 * close-on-exec, so programs started by other threads meanwhile do not keep them.
 */
#include "platform/runtime/program_run.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace rt {
namespace {

// The pointers lead into `program` and `args`, so both must stay alive and unchanged while the
// vector is used. The closing null marks the end for exec.
std::vector<char*> make_argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  return argv;
}

void close_quietly(int fd) {
  if (fd >= 0) {
    ::close(fd);
  }
}

bool write_errno(int fd, int err) {
  return ::write(fd, &err, sizeof err) == static_cast<ssize_t>(sizeof err);
}

}  // namespace

std::optional<std::string> find_program(const std::string& name) {
  if (name.empty()) {
    return std::nullopt;
  }
  if (name.find('/') != std::string::npos) {
    return ::access(name.c_str(), X_OK) == 0 ? std::optional<std::string>(name) : std::nullopt;
  }
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // With "/bin:" the last entry starts at 5, which equals the size, so `<=` still visits it; an
  // empty entry stands for the current directory.
  while (start <= dirs.size()) {
    auto end = dirs.find(':', start);
    if (end == std::string::npos) {
      end = dirs.size();
    }
    const std::string dir = end == start ? "." : dirs.substr(start, end - start);
    const std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<ProgramOutput> run_capturing(const std::string& program,
                                           const std::vector<std::string>& args,
                                           std::chrono::milliseconds timeout, int* error_number) {
  auto fail = [&](int err) {
    if (error_number != nullptr) {
      *error_number = err;
    }
    return std::nullopt;
  };
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    return fail(errno);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copy made by dup2 is not close-on-exec, so the program keeps its standard output while the
  // original pipe ends close at exec.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  auto argv = make_argv(program, args);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so errno is not consulted for it.
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return fail(spawned);
  }

  ProgramOutput result;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool timed_out = false;
  while (true) {
    // Worked out again on each pass, so a program that keeps writing cannot stretch the timeout.
    // Less than a millisecond left truncates to 0 and counts as timed out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      timed_out = ready == 0;
      break;
    }
    char buffer[4096];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // Zero is end of file: every write end is closed, which could not happen had the parent kept
    // its own after the spawn.
    if (got <= 0) {
      break;
    }
    result.out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  if (timed_out) {
    ::kill(pid, SIGKILL);
  }
  // A killed child is reaped as well, or it would stay as a zombie.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program that calls exit(3) gives 3; one ended by a signal leaves the initial -1.
  if (!timed_out && WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  }
  return result;
}

// A result of 0 says only that the exec succeeded; how the program ends later is not seen here.
int start_detached(const std::string& program, const std::vector<std::string>& args) {
  // Everything the children need is prepared here: between fork and exec only
  // calls that are safe in a child of a threaded process are made.
  auto argv = make_argv(program, args);
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) {
    return errno;
  }
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    const int err = errno;
    ::close(null_fd);
    return err;
  }
  const pid_t middle = ::fork();
  if (middle < 0) {
    const int err = errno;
    close_quietly(null_fd);
    close_quietly(report[0]);
    close_quietly(report[1]);
    return err;
  }
  if (middle == 0) {
    // The middle child starts the program in a new session and leaves at once, so
    // the program is adopted by init and this process never has to reap it.
    ::setsid();
    // The program belongs to the new session without leading it, so opening a terminal cannot make
    // that its controlling one.
    const pid_t program_pid = ::fork();
    if (program_pid < 0) {
      write_errno(report[1], errno);
      ::_exit(1);
    }
    if (program_pid > 0) {
      ::_exit(0);
    }
    // Blocked and ignored signals survive exec; without this reset the program would inherit those
    // of the calling thread.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &standard, nullptr);
    ::sigaction(SIGCHLD, &standard, nullptr);
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(null_fd, STDOUT_FILENO);
    ::dup2(null_fd, STDERR_FILENO);
    // Descriptors of this process (databases, sockets) must not stay open in it.
    ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(program.c_str(), argv.data(), environ);
    // The descriptors were marked close-on-exec rather than closed, so after a failed exec the
    // report pipe can still take the number.
    write_errno(report[1], errno);
    ::_exit(127);
  }
  ::close(null_fd);
  ::close(report[1]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  // End of file without a number: the program's exec closed the report pipe.
  int err = 0;
  ssize_t got;
  // The parent's own write end is closed by now; otherwise this read would not end after a
  // successful exec.
  do {
    got = ::read(report[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof err)) {
    return err;
  }
  // No number arrived, yet the middle child did not exit with 0, for instance because a signal
  // ended it before it could fork.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return ECHILD;
  }
  return 0;
}

}  // namespace rt
