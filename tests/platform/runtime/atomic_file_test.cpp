#include "platform/runtime/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime/private_folder.h"
#include "tests/platform/runtime/folder_conditions.h"
#include "tests/platform/runtime/scratch_folder.h"

namespace rt {
namespace {

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AtomicFile : public ::testing::Test {
 protected:
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Writes under the file's lock, as every caller does; "" or why not.
  std::string write(const std::filesystem::path& path, const std::string& content,
                    const BeforeReplace& before_replace = {}) {
    auto lock = FileLock::acquire(path);
    if (!lock) {
      return "no lock";
    }
    std::string error;
    return write_file_atomically(path, content, *lock, &error, before_replace) ? "" : error + ".";
  }

  testing::ScratchFolder folder_;
};

// Names as long as the file system allows, in bytes: the temporary beside
// them is shortened to fit, so the file is still written.
TEST_F(AtomicFile, TemporaryNamesFitTheFolderWhateverTheNamesLength) {
  const long limit = ::pathconf(folder_.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(limit, 20);
  const std::size_t name_max = static_cast<std::size_t>(limit);
  struct Case {
    const char* what;
    std::string name;
  };
  std::string accented;
  while (accented.size() + 2 <= name_max - 4) {
    accented += "ñ";
  }
  const Case cases[] = {
      {"short", "Zorva_Asignacion.txt"},
      {"exactly at the limit", std::string(name_max - 4, 'a') + ".txt"},
      {"accented, at the limit", accented + ".txt"},
      {"just too long for a plain temporary", std::string(name_max - 14, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = folder_ / c.name;
    testing::write_text(path, "viejo");
    std::string temporary;
    EXPECT_EQ(write(path, "nuevo",
                    [&](const std::filesystem::path& t) { temporary = t.filename().string(); }),
              "");
    EXPECT_EQ(read_text(path), "nuevo");
    EXPECT_LE(temporary.size(), name_max);
    EXPECT_EQ(temporary.front(), '.');
    EXPECT_TRUE(temporary.ends_with(".tmp")) << temporary;
    std::filesystem::remove(path);
    EXPECT_TRUE(names().empty());
  }
}

TEST_F(AtomicFile, NewFilesAreTheOwnersOnlyWhateverTheUmask) {
  const auto path = folder_ / "ZORVA.INI";
  for (const mode_t mask : {022, 0, 077}) {
    SCOPED_TRACE(mask);
    std::filesystem::remove(path);
    const mode_t before = ::umask(mask);
    const std::string written = write(path, "[A]\n");
    ::umask(before);
    ASSERT_EQ(written, "");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  // An existing file keeps what it had.
  ::chmod(path.c_str(), 0644);
  ASSERT_EQ(write(path, "[B]\n"), "");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// What writers left when they died before their rename goes with the next
// write of the same file; the files of other files' writers, and those of a
// writer still at work, stay.
TEST_F(AtomicFile, NextWriteTakesAwayWhatDeadWritersLeft) {
  const auto path = folder_ / "Zorva_Asignacion.txt";
  testing::write_text(path, "plantilla");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto lock = FileLock::acquire(path);
    std::string error;
    write_file_atomically(path, "a medias", *lock, &error,
                          [](const std::filesystem::path&) { ::raise(SIGKILL); });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(names().size(), 2u);
  EXPECT_EQ(read_text(path), "plantilla");

  // Earlier versions' debris: a temporary and the lock file beside the file.
  testing::write_text(folder_ / ".Zorva_Asignacion.txt.tmp4242-0-123456", "viejo");
  testing::write_text(folder_ / "Zorva_Asignacion.txt.lock", "");
  // Another file's temporary, and a temporary a living writer holds.
  testing::write_text(folder_ / ".ZORVA.INI.0123abcd.tmp", "otro");
  const auto held = folder_ / ".Zorva_Asignacion.txt.89abcdef.tmp";
  testing::write_text(held, "en curso");
  const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  ASSERT_EQ(write(path, "cuerpo"), "");
  ::close(holder);
  EXPECT_EQ(read_text(path), "cuerpo");
  EXPECT_EQ(names(), (std::vector<std::string>{".ZORVA.INI.0123abcd.tmp",
                                               ".Zorva_Asignacion.txt.89abcdef.tmp",
                                               "Zorva_Asignacion.txt"}));
}

// A write the file system refuses leaves the old file whole and nothing
// beside it: a folder that is read only, a disk that is full.
TEST_F(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const auto path = folder_ / "Zorva_Asignacion.txt";
  testing::write_text(path, "plantilla");

  {
    testing::ReadOnlyFolder read_only(folder_.path());
    ASSERT_TRUE(read_only.ready());
    const std::string error = write(path, "cuerpo");
    EXPECT_NE(error.find("No se puede crear el archivo temporal"), std::string::npos) << error;
  }
  EXPECT_EQ(read_text(path), "plantilla");
  EXPECT_EQ(names(), std::vector<std::string>{"Zorva_Asignacion.txt"});

  // A file-size limit stands for the full disk: the write stops short.
  const auto write_beyond_the_limit = [&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    small.rlim_cur = small.rlim_max = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const std::string error = write(path, "un cuerpo más largo que el límite");
    std::_Exit(error.find("No se puede escribir") != std::string::npos ? 0 : 1);
  };
  EXPECT_EXIT(write_beyond_the_limit(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_text(path), "plantilla");
  EXPECT_EQ(names(), std::vector<std::string>{"Zorva_Asignacion.txt"});
}

TEST_F(AtomicFile, AFullDiskLeavesTheOldFileAndNoTemporary) {
  const auto disk_folder = folder_ / "disco";
  std::filesystem::create_directory(disk_folder);
  testing::SmallDisk disk(disk_folder);
  if (!disk.ready()) {
    GTEST_SKIP() << "mounting a small file system needs root";
  }
  const auto path = disk_folder / "Zorva_Asignacion.txt";
  testing::write_text(path, "plantilla");
  disk.fill();
  const std::string error = write(path, std::string(8192, 'c'));
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_EQ(read_text(path), "plantilla");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(disk_folder)) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Zorva_Asignacion.txt", "relleno"}));
}

TEST_F(AtomicFile, MissingFoldersAreMadeTheOwnersOnly) {
  const mode_t before = ::umask(022);
  std::string error;
  const bool made = create_private_folders(folder_ / "datos" / "zorva", &error);
  ::umask(before);
  ASSERT_TRUE(made) << error;
  for (const char* folder : {"datos", "datos/zorva"}) {
    SCOPED_TRACE(folder);
    struct stat st {};
    ASSERT_EQ(::stat((folder_ / folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
  }
  // Folders that exist stay as they are.
  ::chmod(folder_.path().c_str(), 0755);
  ASSERT_TRUE(create_private_folders(folder_.path(), &error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(folder_.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  // A folder that cannot be made says why.
  testing::write_text(folder_ / "archivo", "x");
  EXPECT_FALSE(create_private_folders(folder_ / "archivo" / "sub", &error));
  EXPECT_NE(error.find("No se puede crear la carpeta"), std::string::npos) << error;
}

}  // namespace
}  // namespace rt
