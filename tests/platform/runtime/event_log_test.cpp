// The log of what went wrong for the user: one line per event with the date,
// the user and the window, kept to a bounded size.
#include "platform/runtime/event_log.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "tests/platform/runtime/scratch_folder.h"

namespace {

using rt::testing::read_text;
using rt::testing::ScratchFolder;

// Reads the whole log and splits it at line ends, so an event whose text kept a line break would
// show up as two entries.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::istringstream in{read_text(file)};
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

class EventLogTest : public ::testing::Test {
 protected:
  // The log, its user and its window namer belong to the process and not to the fixture. Each test
  // must leave them cleared, or the next would write with this one's settings.
  void TearDown() override {
    rt::close_event_log();
    rt::set_event_log_user("");
    rt::set_event_log_window_namer(nullptr);
  }

  // A test passes its own limit only to see the size kept; the others use the runtime's default.
  void Open(std::size_t max_bytes = rt::kEventLogBytes) {
    std::string error;
    ASSERT_TRUE(rt::open_event_log(file_, error, max_bytes)) << error;
  }

  ScratchFolder folder_;
  // Built from folder_, which must therefore be declared first. The folders "estado" and "zorva"
  // do not exist until the log is opened.
  std::filesystem::path file_ = folder_ / "estado" / "zorva" / "zorva.log";
};

TEST_F(EventLogTest, EachEventIsOneLineWithDateUserWindowKindAndText) {
  Open();
  rt::set_event_log_user("soporte");
  rt::log_event(rt::LogKind::kDatabase, "zorva:BrwRSO", "Registro duplicado (RSO): UNIQUE");
  // With no window given, its place holds "-". The line break inside the text becomes " / ", which
  // keeps the event on one line.
  rt::log_event(rt::LogKind::kMail, "", "no se envió por smtp.local:\r\nconexión rechazada");
  // A bar in the text also becomes " / ", since bars separate the fields of a line.
  rt::log_event(rt::LogKind::kShown, "Requerimientos", "Debe ingresar|el cliente");
  rt::log_event(rt::LogKind::kDesktop, "Avisos", "sin servicio de avisos");

  const std::vector<std::string> lines = Lines(file_);
  ASSERT_EQ(lines.size(), 4u);
  const std::regex date{R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \| )"};
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_search(line, date)) << line;
  }
  // Only the end of the line is compared, because the date in front changes with each run.
  EXPECT_TRUE(lines[0].ends_with(
      " | soporte | zorva:BrwRSO | base de datos | Registro duplicado (RSO): UNIQUE"))
      << lines[0];
  EXPECT_TRUE(lines[1].ends_with(
      " | soporte | - | correo | no se envió por smtp.local: / conexión rechazada"))
      << lines[1];
  EXPECT_TRUE(
      lines[2].ends_with(" | soporte | Requerimientos | mensaje | Debe ingresar / el cliente"))
      << lines[2];
  EXPECT_TRUE(lines[3].ends_with(" | soporte | Avisos | escritorio | sin servicio de avisos"))
      << lines[3];
}

TEST_F(EventLogTest, TheProcedureOfTheThreadNamesTheWindowBeforeTheCaption) {
  Open();
  // The namer's answer takes the place of the caption passed with the event, so "Atencion Revise"
  // is not in the line. No user was set, hence the "-" before it.
  rt::set_event_log_window_namer([] { return std::string{"zorva:FrmRSO"}; });
  rt::log_event(rt::LogKind::kShown, "Atencion Revise", "No existe Email");
  const std::vector<std::string> lines = Lines(file_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].ends_with(" | - | zorva:FrmRSO | mensaje | No existe Email")) << lines[0];
}

TEST_F(EventLogTest, ErrorBoxesWarningsToAcknowledgeAndStopBoxesAreLoggedQuestionsAreNot) {
  Open();
  rt::message_box("Falta el cliente", "Requerimientos", rt::MessageIcon::kExclamation);
  rt::message_box("No se pudo guardar", "Requerimientos", rt::MessageIcon::kError);
  rt::message_box("¿Borrar el requerimiento?", "Requerimientos", rt::MessageIcon::kQuestion,
                  rt::kButtonYes | rt::kButtonNo);
  // The same icon as the first box, but with buttons that ask for a choice: it counts as a
  // question and stays out. The icon alone does not decide.
  rt::message_box("Define Seguridad en ZORVA", "ZORVA", rt::MessageIcon::kExclamation,
                  rt::kButtonYes | rt::kButtonCancel);
  // Information boxes report nothing wrong, so they stay out too.
  rt::message_box("El mensaje quedó en la bandeja", "Correo", rt::MessageIcon::kInformation);
  rt::stop_box("zorva:BrwRSO: la base de datos no responde");
  const std::string text = read_text(file_);
  // The text must be followed at once by the line end, so nothing is added after the message.
  EXPECT_NE(text.find("| mensaje | Falta el cliente\n"), std::string::npos) << text;
  EXPECT_NE(text.find("| mensaje | No se pudo guardar\n"), std::string::npos) << text;
  EXPECT_NE(text.find("| mensaje | zorva:BrwRSO: la base de datos no responde\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Borrar"), std::string::npos) << text;
  EXPECT_EQ(text.find("Define Seguridad"), std::string::npos) << text;
  EXPECT_EQ(text.find("bandeja"), std::string::npos) << text;
}

TEST_F(EventLogTest, TheLogKeepsToItsSizeWithOneFileBefore) {
  // A line here takes about 75 bytes, so 200 of them come to nearly 15000, more than seven times
  // the limit. The log has to start over several times, and not just once.
  constexpr std::size_t kLimit = 2000;
  Open(kLimit);
  for (int i = 0; i < 200; ++i) {
    rt::log_event(rt::LogKind::kDatabase, "zorva:BrwRSO", "fallo número " + std::to_string(i));
  }
  const std::filesystem::path folder = file_.parent_path();
  EXPECT_LE(std::filesystem::file_size(file_), kLimit);
  // Reading the size throws if the file is missing, so this also proves that the earlier file is
  // there.
  EXPECT_LE(std::filesystem::file_size(folder / "zorva.1.log"), kLimit);
  // Older lines are dropped, not pushed on to a second file. Both files together stay within twice
  // the limit.
  EXPECT_FALSE(std::filesystem::exists(folder / "zorva.2.log"));
  // The newest event is in the current file, whatever was moved away before it.
  EXPECT_NE(read_text(file_).find("fallo número 199\n"), std::string::npos);
}

TEST_F(EventLogTest, ClosedOrNeverOpenedItWritesNothing) {
  // Logging before the log is opened is allowed and creates no file.
  rt::log_event(rt::LogKind::kShown, "Requerimientos", "antes de abrir");
  EXPECT_FALSE(std::filesystem::exists(file_));
  Open();
  rt::close_event_log();
  rt::log_event(rt::LogKind::kShown, "Requerimientos", "después de cerrar");
  EXPECT_EQ(read_text(file_), "");
}

TEST_F(EventLogTest, ItsFolderIsTheUsersOnly) {
  Open();
  const auto perms = std::filesystem::status(file_.parent_path()).permissions();
  // The mask keeps only the bits of group and others; what the owner may do is not checked.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

TEST_F(EventLogTest, TheDefaultIsInTheUsersStateFolder) {
  const char* state = std::getenv("XDG_STATE_HOME");
  // Copied before the variable is changed, because the pointer from getenv may not outlive the
  // change. Afterwards the pointer only tells whether the variable was set.
  const std::string saved = state == nullptr ? "" : state;
  ::setenv("XDG_STATE_HOME", "/srv/estado", 1);
  EXPECT_EQ(rt::default_event_log(), "/srv/estado/zorva/zorva.log");
  ::unsetenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  // Without the variable, the path falls back to .local/state under the home folder.
  EXPECT_EQ(rt::default_event_log(), std::filesystem::path{home} / ".local/state/zorva/zorva.log");
  // When it was not set at first, the unsetenv above has already left it so.
  if (state != nullptr) {
    ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
  }
}

}  // namespace
