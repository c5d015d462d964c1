/*
 * Checks what opening a document with the desktop's associated program answers, on a desktop made
 * of scratch folders and environment variables. Paths that fail are told apart by result code:
 * missing file, missing folder, access denied, no program for the type. For the one that succeeds,
 * a shell script stands as the program and talks to the test through files: it leaves "marker"
 * when started, waits for "release" and then leaves "done".
 */
#include "platform/runtime/desktop_open.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/text.h"
#include "tests/platform/runtime/scratch_folder.h"

namespace rt {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::write_text;

// A desktop of the test's own: associations come only from its folders, so the
// machine's programs never answer. DISPLAY is set because the desktop's opener
// uses associations only when it believes a display is there.
class DesktopOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Others must be able to enter the folder: as root, the access test asks as user 65534, who
    // would otherwise be stopped here and not by the permissions of each case.
    fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    for (const char* sub : {"data/applications", "config", "system"}) {
      fs::create_directories(folder_ / sub);
    }
    set("HOME", folder_.path().string());
    set("XDG_DATA_HOME", (folder_ / "data").string());
    set("XDG_CONFIG_HOME", (folder_ / "config").string());
    set("XDG_DATA_DIRS", (folder_ / "system").string());
    set("XDG_CONFIG_DIRS", (folder_ / "system").string());
    set("DISPLAY", ":97");
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY", "BROWSER"}) {
      // An empty optional records that the variable was not set, which differs from set to
      // nothing: TearDown unsets the one and sets the other.
      saved_.emplace_back(name,
                          std::getenv(name) ? std::getenv(name) : std::optional<std::string>{});
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    // Restores in the order saved, so a name may be saved only once. A second entry would hold the
    // test's own value and would win.
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  void set(const char* name, const std::string& value) {
    saved_.emplace_back(name, std::getenv(name) ? std::getenv(name) : std::optional<std::string>{});
    ::setenv(name, value.c_str(), 1);
  }

  // Plain text opens with a handler that records its argument, its standard input
  // and its session, then stays until the test lets it go (or its folder goes) and
  // leaves "done" behind.
  void install_text_handler() {
    const auto handler = folder_ / "handler.sh";
    // The marker is written under another name and then renamed, so whoever sees it sees all three
    // lines. Field 6 of /proc/PID/stat is the session. The wait is bounded, 300 turns of 0.05 s or
    // about 15 s, so a failed test leaves no script running for good.
    write_text(handler,
               "#!/bin/sh\n"
               "dir=\"$(dirname \"$0\")\"\n"
               "{ printf '%s\\n' \"$1\"; readlink /proc/self/fd/0; cut -d' ' -f6 /proc/$$/stat; }"
               " > \"$dir/marker.tmp\"\n"
               "mv \"$dir/marker.tmp\" \"$dir/marker\"\n"
               "i=0; while [ ! -e \"$dir/release\" ] && [ -d \"$dir\" ] && [ $i -lt 300 ]; do "
               "sleep 0.05; i=$((i+1)); done\n"
               "[ -d \"$dir\" ] && touch \"$dir/done\"\n");
    fs::permissions(handler, fs::perms::owner_all);
    write_text(folder_ / "data/applications/zorva-prueba.desktop",
               "[Desktop Entry]\nType=Application\nName=Prueba\nExec=" + handler.string() +
                   " %f\nMimeType=text/plain;\n");
    // The desktop entry only says that the program can open plain text; this list makes it the
    // default for that type.
    write_text(folder_ / "config/mimeapps.list",
               "[Default Applications]\ntext/plain=zorva-prueba.desktop\n");
  }

  // Polls every 10 ms until the handler has started and left its marker; false when the time runs
  // out first.
  bool wait_for_marker(std::chrono::seconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!fs::exists(folder_ / "marker")) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  testing::ScratchFolder folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DesktopOpenTest, MissingFilesAndFoldersAreToldApart) {
  write_text(folder_ / "nota.txt", "x");
  struct Case {
    std::string path;
    int result;
  };
  // A missing last name is a missing file, but a missing folder before it, or a file used as a
  // folder, is a missing path. The backslash case shows that separators are read before the two
  // are told apart. Empty and blank paths count as a missing file.
  const std::vector<Case> cases = {
      {(folder_ / "no-existe.txt").string(), desktop_result::kFileNotFound},
      {(folder_ / "no-existe" / "nota.txt").string(), desktop_result::kPathNotFound},
      {(folder_ / "nota.txt" / "dentro.txt").string(), desktop_result::kPathNotFound},
      {folder_.path().string() + "\\no-existe\\nota.txt", desktop_result::kPathNotFound},
      {"", desktop_result::kFileNotFound},
      {"   ", desktop_result::kFileNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(desktop_open(c.path), c.result);
  }
}

TEST_F(DesktopOpenTest, UnreadableFileOrFolderIsAccessDenied) {
  write_text(folder_ / "secreto.txt", "x");
  fs::permissions(folder_ / "secreto.txt", fs::perms::none);
  fs::create_directory(folder_ / "cerrada");
  write_text(folder_ / "cerrada" / "nota.txt", "x");
  fs::permissions(folder_ / "cerrada", fs::perms::owner_all);
  // The last path names no file at all, yet the answer is still access denied: a folder that
  // cannot be entered does not tell what it holds.
  for (const auto& path : {folder_ / "secreto.txt", folder_ / "cerrada" / "nota.txt",
                           folder_ / "cerrada" / "no-existe.txt"}) {
    SCOPED_TRACE(path.string());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child gives up root for good, so this happens outside the test's process. The group goes
    // first, since after setuid it could no longer be changed. Exit code 100 means that the change
    // failed, and the result itself travels back as the exit status.
    if (child == 0) {
      // The owner of every file, root, may read anything: ask as someone else.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        ::_exit(100);
      }
      ::_exit(desktop_open(path.string()));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), desktop_result::kAccessDenied);
  }
}

TEST_F(DesktopOpenTest, FileTypeWithoutProgramIsNoAssociation) {
  write_text(folder_ / "nota.txt", "texto");
  // Nothing is installed yet, so even plain text has no program.
  EXPECT_EQ(desktop_open((folder_ / "nota.txt").string()), desktop_result::kNoAssociation);
  install_text_handler();
  // The length is given because the first byte is zero; without it the string would end there and
  // the file would be empty text.
  write_text(folder_ / "datos.bin", std::string("\x00\x01\x02\xff", 4));
  EXPECT_EQ(desktop_open((folder_ / "datos.bin").string()), desktop_result::kNoAssociation);
  EXPECT_FALSE(fs::exists(folder_ / "marker"));
}

TEST_F(DesktopOpenTest, PathIsCutTo255CharactersAfterTrailingBlanks) {
  // A file whose full path is exactly 255 characters, the last ones accented.
  const std::string base = folder_.path().string() + "/";
  // The 6 characters taken off are "ññ.txt". With a base of 30 characters there are 219 letters:
  // 30 + 219 + 6 = 255. In bytes the path is 257 long, so a cut counted in bytes would damage the
  // name.
  const std::string path = base + std::string(255 - base.size() - 6, 'a') + "ññ.txt";
  ASSERT_EQ(char_count(path), 255u);
  write_text(path, "texto");
  // No association means that the file was found. The extra "sobra.txt" falls beyond character
  // 255, and trailing blanks are dropped. One character less names another file, which is not
  // there.
  EXPECT_EQ(desktop_open(path + "sobra.txt"), desktop_result::kNoAssociation);
  EXPECT_EQ(desktop_open(path + "    "), desktop_result::kNoAssociation);
  EXPECT_EQ(desktop_open(path.substr(0, path.size() - 1)), desktop_result::kFileNotFound);
}

TEST_F(DesktopOpenTest, OpensWithTheAssociatedProgramWithoutWaitingForIt) {
  install_text_handler();
  fs::create_directory(folder_ / "DOCTOS");
  write_text(folder_ / "DOCTOS" / "Informe de soporte ñ.txt", "texto");
  const std::string document = folder_.path().string() + "\\DOCTOS\\Informe de soporte ñ.txt";

  const int opened = desktop_open(document);
  EXPECT_TRUE(desktop_open_succeeded(opened)) << opened;
  ASSERT_TRUE(wait_for_marker(std::chrono::seconds(20)));
  // The handler is still waiting for "release": the call did not wait for it.
  EXPECT_FALSE(fs::exists(folder_ / "done"));
  // The three lines come in the order the script prints them: argument, standard input, session.
  std::istringstream marker(read_text(folder_ / "marker"));
  std::string argument, input, session;
  std::getline(marker, argument);
  std::getline(marker, input);
  std::getline(marker, session);
  // The path arrives with its backslashes turned into slashes and as one argument, in spite of its
  // spaces and accent.
  EXPECT_EQ(argument, (folder_ / "DOCTOS" / "Informe de soporte ñ.txt").string());
  EXPECT_EQ(input, "/dev/null");
  // The program runs in a session other than the test's, so it is not tied to the caller's
  // terminal.
  EXPECT_NE(session, std::to_string(::getsid(0)));
  // Lets the script end now instead of waiting out its turns.
  write_text(folder_ / "release", "");
}

}  // namespace
}  // namespace rt
