/*
 * Checks the text for each failure number and what happens when a document is really handed to the
 * desktop's opener. The fixture builds a temporary home in which plain text has one program, and
 * puts the process's environment back afterwards. Each test opens its document on a procedure
 * thread and compares the messages that this one call showed. Since success shows nothing, it is
 * proved by a marker file that the program writes.
 */
#include "zorva/requests/document_opener.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/desktop_open.h"
#include "platform/runtime/headless_driver.h"
#include "platform/runtime/text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void write_text(const fs::path& path, const std::string& text) {
  // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
  // statement, so the file is complete for the next step.
  std::ofstream(path, std::ios::binary) << text;
}

TEST(DocumentFailureText, EachResultOfTheTableAndNoOther) {
  const std::vector<std::pair<int, std::string>> table = {
      {0, "Out of memory or file is corrupt when running program"},
      {2, "File not found"},
      {3, "Path not found"},
      {5, "Sharing violation"},
      {6, "Data segment error"},
      {8, "Not enough memory to run program"},
      {10, "Incorrect Windows version"},
      {11, "Invalid program file.  Non Windows or corrupt .exe file"},
      {12, "Not a Windows program"},
      {13, "MS-DOS 4.0 program"},
      {14, "Unknown program type"},
      {15, "Can not run a real mode program"},
      {16, "This program is already running and can only have one instance running"},
      {19, "This is a compressed program file"},
      {20, "One or more run time libraries are missing or corrupt"},
      {21, "This program requires 32bit extension for Windows"},
      {31, "No program associated with this file"},
  };
  // The range goes past both ends of the table and over its gaps: for 1, 4 or 32 nothing matches,
  // expected stays empty and the function must give no text.
  for (int result = -2; result <= 40; ++result) {
    SCOPED_TRACE(result);
    std::string expected;
    for (const auto& [number, text] : table) {
      if (number == result) {
        expected = text;
      }
    }
    EXPECT_EQ(zorva::DocumentFailureText(result), expected);
  }
  // Every result the desktop opener gives for a failure has its text.
  for (int result : {rt::desktop_result::kFileNotFound, rt::desktop_result::kPathNotFound,
                     rt::desktop_result::kAccessDenied, rt::desktop_result::kNotEnoughMemory,
                     rt::desktop_result::kInvalidProgram, rt::desktop_result::kNoAssociation}) {
    EXPECT_FALSE(zorva::DocumentFailureText(result).empty()) << result;
  }
}

// A desktop of the test's own, with one program: plain text opens with a
// handler that leaves a marker holding its argument. DISPLAY is set because
// the desktop's opener uses associations only when it believes a display is
// there.
class OpenDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zorva-abrir-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so pattern holds the folder's path
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The system folder stays empty and stands in for the machine's shared folders, so programs
    // installed there do not take part.
    for (const char* sub : {"data/applications", "config", "system"}) {
      fs::create_directories(folder_ / sub);
    }
    set("HOME", folder_.string());
    set("XDG_DATA_HOME", (folder_ / "data").string());
    set("XDG_CONFIG_HOME", (folder_ / "config").string());
    set("XDG_DATA_DIRS", (folder_ / "system").string());
    set("XDG_CONFIG_DIRS", (folder_ / "system").string());
    set("DISPLAY", ":97");
    // These would let the session running the tests influence which opener or browser is used.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY", "BROWSER"}) {
      set(name, std::nullopt);
    }
    const fs::path handler = folder_ / "handler.sh";
    // The handler writes to a temporary name and then renames it. wait_for_marker looks only for
    // the file's existence, so it must never find one half written.
    write_text(handler,
               "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/marker.tmp\"\n"
               "mv \"$(dirname \"$0\")/marker.tmp\" \"$(dirname \"$0\")/marker\"\n");
    // The desktop entry runs the script directly, which needs the execute permission.
    fs::permissions(handler, fs::perms::owner_all);
    write_text(folder_ / "data/applications/zorva-abrir.desktop",
               "[Desktop Entry]\nType=Application\nName=Abrir\nExec=" + handler.string() +
                   " %f\nMimeType=text/plain;\n");
    write_text(folder_ / "config/mimeapps.list",
               "[Default Applications]\ntext/plain=zorva-abrir.desktop\n");
  }

  void TearDown() override {
    // Undone in reverse, so a variable set twice ends with the value it had before the first
    // change. An entry without a value was not set at all and is removed, not left empty.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
    // With an error code the removal does not throw, so a leftover file cannot fail the test.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  void set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    // The old value is copied before the change below, which may make the pointer from getenv
    // invalid.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  // Opens `document` on a procedure thread, as a window's button does, and
  // gives the messages shown.
  std::vector<rt::MessageBoxRequest> open(const std::string& document) {
    // The driver keeps all messages since it was made; the count taken here lets the earlier ones
    // be cut off below.
    const std::size_t before = driver_.messages().size();
    // Queued beforehand so that a message box cannot block the thread for ever; if none shows, the
    // answer stays unused.
    driver_.answer_next_message(rt::kButtonOk);
    const rt::ThreadNumber thread =
        driver_.start([document] { zorva::AbrirDocumento(0, document); });
    EXPECT_TRUE(driver_.wait_thread_end(thread).ok());
    std::vector<rt::MessageBoxRequest> shown = driver_.messages();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
    return shown;
  }

  // The program runs as a process of its own and may finish after the opening call has returned,
  // so its marker is polled for until the time is up.
  bool wait_for_marker(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!fs::exists(folder_ / "marker")) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  fs::path folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  rt::HeadlessDriver driver_;
};

// Only the text and the OK button are set, so comparing whole requests also checks that everything
// else in the message is at its default.
rt::MessageBoxRequest plain_message(const std::string& text) {
  rt::MessageBoxRequest request;
  request.text = text;
  request.buttons = rt::kButtonOk;
  return request;
}

TEST_F(OpenDocument, MissingFileIsToldWithThePath) {
  const std::string document = folder_.string() + "/no-existe.txt";
  EXPECT_EQ(open(document + "   "),
            std::vector<rt::MessageBoxRequest>{plain_message("File not found\r\n" + document)});
  // Here the folder itself is missing, which gives a different text from a missing file. The
  // message keeps the backslashes as passed.
  const std::string nowhere = folder_.string() + "\\no\\hay\\carpeta.txt";
  EXPECT_EQ(open(nowhere),
            std::vector<rt::MessageBoxRequest>{plain_message("Path not found\r\n" + nowhere)});
}

TEST_F(OpenDocument, TypeWithoutProgramIsToldWithThePath) {
  // The length is given because the first byte is zero, where a plain C string would end. The
  // bytes keep the file from being taken for text, the one type with a program.
  write_text(folder_ / "datos.bin", std::string("\x00\x01\x02\xff", 4));
  const std::string document = (folder_ / "datos.bin").string();
  EXPECT_EQ(open(document), std::vector<rt::MessageBoxRequest>{plain_message(
                                "No program associated with this file\r\n" + document)});
}

TEST_F(OpenDocument, BlankDocumentIsAnEmptyPath) {
  EXPECT_EQ(open("    "), std::vector<rt::MessageBoxRequest>{plain_message("File not found\r\n")});
}

TEST_F(OpenDocument, LongPathIsCutBeforeOpeningAndShownWhole) {
  // A binary file whose path is exactly 255 characters, the last ones accented:
  // cut there it exists (and has no program); whole it does not.
  const std::string base = folder_.string() + "/";
  // The 6 is the length of "ññ.bin" in characters. Each ñ takes two bytes in UTF-8, so a cut at
  // 255 bytes would fall short of the name and the file would not be found.
  const std::string path = base + std::string(255 - base.size() - 6, 'a') + "ññ.bin";
  ASSERT_EQ(rt::char_count(path), 255u);
  write_text(path, std::string("\x00\x01", 2));
  const std::string passed = path + "sobra.txt";
  EXPECT_EQ(open(passed + "  "), std::vector<rt::MessageBoxRequest>{plain_message(
                                     "No program associated with this file\r\n" + passed)});
}

TEST_F(OpenDocument, OpenedDocumentIsSilent) {
  // The blanks in the name check that the path reaches the program as a single argument.
  const fs::path document = folder_ / "Informe de soporte.txt";
  write_text(document, "texto");
  EXPECT_TRUE(open(document.string()).empty());
  ASSERT_TRUE(wait_for_marker(20s));
  std::ifstream marker(folder_ / "marker");
  std::string argument;
  std::getline(marker, argument);
  EXPECT_EQ(argument, document.string());
  // The answer queued by open is still there, which confirms that no message box asked for it.
  EXPECT_EQ(driver_.unused_answers(), 1u);
}

}  // namespace
