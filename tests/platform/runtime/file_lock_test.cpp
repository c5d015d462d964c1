#include "platform/runtime/file_lock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/runtime/atomic_file.h"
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
  void SetUp() override {
    for (const char* name : {"Zorva_Asignacion.txt", "other", "unrelated"}) {
      std::ofstream(folder_ / name) << name;
    }
  }

  testing::ScratchFolder folder_;
  std::filesystem::path target_ = folder_ / "Zorva_Asignacion.txt";
};

TEST_F(FileLockTest, ExcludesASecondHolderInTheSameThreadUntilReleased) {
  std::string error;
  auto first = FileLock::acquire(target_, &error);
  ASSERT_TRUE(first.has_value()) << error;
  EXPECT_EQ(first->path(), target_);
  // The lock is the file's own: nothing is added beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()),
            3);

  EXPECT_FALSE(FileLock::try_acquire(target_, &error).has_value());
  EXPECT_TRUE(error.empty()) << error;

  FileLock moved = std::move(*first);
  first.reset();  // a moved-from lock releases nothing
  EXPECT_FALSE(FileLock::try_acquire(target_).has_value());
  moved = std::move(*FileLock::acquire(folder_ / "other"));  // assigning releases the old one
  EXPECT_TRUE(FileLock::try_acquire(target_).has_value());
  EXPECT_FALSE(FileLock::try_acquire(folder_ / "other").has_value());
}

// With no file at the path, the folder that would hold it is locked: the
// one who creates the file is alone, and nothing is created for the lock.
TEST_F(FileLockTest, AMissingFileLocksItsFolder) {
  const auto missing = folder_ / "nuevo.ini";
  auto lock = FileLock::acquire(missing);
  ASSERT_TRUE(lock.has_value());
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(FileLock::try_acquire(missing).has_value());
  EXPECT_FALSE(FileLock::try_acquire(folder_.path()).has_value());
  EXPECT_TRUE(FileLock::try_acquire(target_).has_value());
  lock.reset();
  EXPECT_TRUE(FileLock::try_acquire(missing).has_value());
}

TEST_F(FileLockTest, UnopenableLockFileIsAnError) {
  std::string error;
  EXPECT_FALSE(FileLock::acquire(folder_ / "missing" / "x", &error).has_value());
  EXPECT_NE(error.find("No se puede abrir para bloquear"), std::string::npos) << error;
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

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file lock and an atomic rewrite together: the lock stays with the path,
// so no one who waited for the old file, or comes for the new one, gets in
// before the writer lets go; and it holds whether or not the file existed.
TEST_F(FileLockTest, ALockKeepsThePathWhenItsFileIsReplaced) {
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "file replaced" : "file created");
    std::filesystem::remove_all(folder_.path());
    std::filesystem::create_directory(folder_.path());
    if (existed) {
      std::ofstream(target_) << "viejo";
    }
    auto writer = FileLock::acquire(target_);
    ASSERT_TRUE(writer.has_value());
    std::atomic<bool> waiter_in{false};
    std::string waiter_saw;
    std::thread waiter([&] {
      auto mine = FileLock::acquire(target_);
      waiter_in = mine.has_value();
      waiter_saw = read_text(target_);
    });
    std::string error;
    ASSERT_TRUE(write_file_atomically(target_, "nuevo", *writer, &error)) << error;
    // Someone arriving for the new file finds it taken as well.
    EXPECT_FALSE(FileLock::try_acquire(target_).has_value());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(waiter_in.load());
    ASSERT_TRUE(write_file_atomically(target_, "final", *writer, &error)) << error;
    writer.reset();
    waiter.join();
    EXPECT_TRUE(waiter_in.load());
    EXPECT_EQ(waiter_saw, "final");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

TEST_F(FileLockTest, SharedHoldersExcludeOnlyAnExclusiveOne) {
  auto first = FileLock::acquire(folder_.path(), nullptr, FileLock::Mode::kShared);
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(FileLock::try_acquire(folder_.path(), nullptr, FileLock::Mode::kShared));
  std::string error;
  EXPECT_FALSE(FileLock::try_acquire(folder_.path(), &error).has_value());
  EXPECT_TRUE(error.empty()) << error;
  first.reset();
  EXPECT_TRUE(FileLock::try_acquire(folder_.path()).has_value());
}

}  // namespace
}  // namespace rt
