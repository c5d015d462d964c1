// What the error handler leaves in the log: database failures and what the
// user was shown, named by the procedure running on the thread.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/appkit/error_class.h"
#include "platform/runtime/event_log.h"

namespace appkit {
namespace {

// Gives each test a log of its own in a new temporary folder, with the user and the procedure name
// already set, so a test can search for a line's whole prefix: "| soporte | zorva:BrwRSO | ".
class ErrorClassLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorva-log-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, which is why the pattern is a mutable string passed
    // through data().
    folder_ = ::mkdtemp(pattern.data());
    std::string error;
    ASSERT_TRUE(rt::open_event_log(folder_ / "zorva.log", error)) << error;
    rt::set_event_log_user("soporte");
    errors_.Init();
    errors_.SetProcedureName("zorva:BrwRSO");
  }
  void TearDown() override {
    errors_.SetProcedureName();
    errors_.Kill();
    // The log is closed before its folder is removed. The user is set back to empty because it is
    // set through a free function and not held by the fixture.
    rt::close_event_log();
    rt::set_event_log_user("");
    std::filesystem::remove_all(folder_);
  }
  // Reads the file from the start at each call while the log is still open, so a line counts only
  // once it has reached the file.
  std::string Log() const {
    std::ifstream in{folder_ / "zorva.log"};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder_;
  ErrorClass errors_;
};

TEST_F(ErrorClassLogTest, AFailureOfTheDatabaseIsLoggedWithWhatTheUserWasShown) {
  data::FileError failure;
  failure.file = "RSO";
  failure.code = data::ErrorCode::kDuplicateKey;
  failure.engine_code = "2067";
  failure.engine_text = "UNIQUE constraint failed: RSO.CODACCIDENTE";
  EXPECT_EQ(errors_.ReportFileError(failure), data::Level::kUser);

  const std::string log = Log();
  EXPECT_NE(log.find("| soporte | zorva:BrwRSO | base de datos | "), std::string::npos) << log;
  EXPECT_NE(log.find("(RSO): UNIQUE constraint failed: RSO.CODACCIDENTE [2067]\n"),
            std::string::npos)
      << log;
  // One report leaves two lines: the engine's failure, with file, text and code, and the message
  // the user saw.
  EXPECT_NE(log.find("| soporte | zorva:BrwRSO | mensaje | "), std::string::npos) << log;
}

TEST_F(ErrorClassLogTest, AMissingRecordIsNoErrorAndLeavesNoLine) {
  data::FileError missing;
  missing.file = "RSO";
  missing.code = data::ErrorCode::kNotFound;
  EXPECT_EQ(errors_.ReportFileError(missing), data::Level::kNotify);
  EXPECT_EQ(Log(), "");
}

TEST_F(ErrorClassLogTest, AMessageOfTheHandlerIsNamedByTheProcedureNotItsCaption) {
  errors_.Message("No se pudo abrir el documento");
  EXPECT_NE(Log().find("| soporte | zorva:BrwRSO | mensaje | No se pudo abrir el documento\n"),
            std::string::npos)
      << Log();
}

}  // namespace
}  // namespace appkit
