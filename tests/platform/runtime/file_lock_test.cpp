#include "platform/runtime/file_lock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/platform/runtime/scratch_folder.h"

namespace rt {
namespace {

// A child process's verdict byte arrives on a pipe; waiting has a deadline.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    close_read();
    close_write();
  }
  void send(char c) { EXPECT_EQ(::write(fds_[1], &c, 1), 1); }
  // '\0' when nothing came within the deadline or the writer went away.
  char receive(int timeout_ms = 10000) {
    pollfd p{fds_[0], POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) != 1) {
      return '\0';
    }
    char c = '\0';
    return ::read(fds_[0], &c, 1) == 1 ? c : '\0';
  }
  void close_read() { close_end(0); }
  void close_write() { close_end(1); }

 private:
  void close_end(int end) {
    if (fds_[end] >= 0) {
      ::close(fds_[end]);
      fds_[end] = -1;
    }
  }
  int fds_[2] = {-1, -1};
};

class FileLockTest : public ::testing::Test {
 protected:
  testing::ScratchFolder folder_;
  std::filesystem::path target_ = folder_ / "Zorva_Asignacion.txt";
};

TEST_F(FileLockTest, ExcludesASecondHolderInTheSameThreadUntilReleased) {
  std::string error;
  auto first = FileLock::acquire(target_, &error);
  ASSERT_TRUE(first.has_value()) << error;
  EXPECT_EQ(first->lock_file(), folder_ / "Zorva_Asignacion.txt.lock");
  EXPECT_TRUE(std::filesystem::exists(first->lock_file()));
  EXPECT_FALSE(std::filesystem::exists(target_));

  EXPECT_FALSE(FileLock::try_acquire(target_, &error).has_value());
  EXPECT_TRUE(error.empty()) << error;

  FileLock moved = std::move(*first);
  first.reset();  // a moved-from lock releases nothing
  EXPECT_FALSE(FileLock::try_acquire(target_).has_value());
  moved = std::move(*FileLock::acquire(folder_ / "other"));  // assigning releases the old one
  EXPECT_TRUE(FileLock::try_acquire(target_).has_value());
  EXPECT_FALSE(FileLock::try_acquire(folder_ / "other").has_value());
}

TEST_F(FileLockTest, UnopenableLockFileIsAnError) {
  std::string error;
  EXPECT_FALSE(FileLock::acquire(folder_ / "missing" / "x", &error).has_value());
  EXPECT_NE(error.find("No se puede abrir el archivo de bloqueo"), std::string::npos) << error;
  EXPECT_FALSE(FileLock::try_acquire(folder_ / "missing" / "x", &error).has_value());
  EXPECT_FALSE(error.empty());
}

TEST_F(FileLockTest, ExcludesAnotherProcessWhichGetsItOnRelease) {
  Pipe to_child, to_parent;
  auto held = FileLock::acquire(target_);
  ASSERT_TRUE(held.has_value());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The parent's lock is a different open file: the child may not take it.
    held.reset();
    to_parent.send(FileLock::try_acquire(target_) ? 'y' : 'n');
    auto mine = FileLock::acquire(target_);
    to_parent.send(mine ? 'g' : 'e');
    to_child.receive();  // hold it until the parent has checked
    ::_exit(0);
  }
  to_child.close_read();
  to_parent.close_write();
  EXPECT_EQ(to_parent.receive(), 'n');
  EXPECT_TRUE(FileLock::try_acquire(folder_ / "unrelated").has_value());
  held.reset();
  EXPECT_EQ(to_parent.receive(), 'g');
  EXPECT_FALSE(FileLock::try_acquire(target_).has_value());
  to_child.send('x');
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(FileLock::try_acquire(target_).has_value());
}

TEST_F(FileLockTest, AHolderThatDiesReleasesTheLock) {
  Pipe to_parent;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto mine = FileLock::acquire(target_);
    to_parent.send(mine ? 'g' : 'e');
    ::pause();
    ::_exit(0);
  }
  to_parent.close_write();
  ASSERT_EQ(to_parent.receive(), 'g');
  EXPECT_FALSE(FileLock::try_acquire(target_).has_value());
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::string error;
  EXPECT_TRUE(FileLock::acquire(target_, &error).has_value()) << error;
}

}  // namespace
}  // namespace rt
