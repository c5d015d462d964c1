/*
 * Runs windows and error reports on a headless driver's thread through an ErrorClass, then reads
 * back from the driver which boxes appeared. The first test nests two windows and checks that the
 * caption of a message follows the stack of procedure names. The parameterized test feeds in one
 * file error per case and compares the returned level, the kept error, the boxes and the clipboard
 * with a table. Answers to boxes are queued on the driver before the code that shows them runs,
 * and results are read after the thread has ended.
 */
#include "platform/appkit/error_class.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/window_manager.h"
#include "platform/runtime/headless_driver.h"

namespace appkit {
namespace {

rt::WindowDescription named_window(std::string caption) {
  rt::WindowDescription d;
  d.caption = std::move(caption);
  d.width = 100;
  d.height = 40;
  for (const char* name : {"?Say", "?Open", "?Cancel"}) {
    rt::ControlDescription c;
    c.use_name = name;
    c.kind = rt::ControlKind::kButton;
    d.controls.push_back(c);
  }
  return d;
}

// A window that names itself to the error handler while it is open, as every
// window procedure does; "?Say" shows a message through the handler, "?Open"
// opens update window 1.
class NamedWindow : public WindowManager {
 public:
  NamedWindow(ErrorClass& errors, std::string name)
      : WindowManager(named_window(name)), errors_(errors), name_(std::move(name)) {
    SetCancelControl(control("?Cancel"));
  }
  Level Init() override {
    // The name goes on the stack before the base Init runs, so an error reported from there
    // already carries it.
    errors_.SetProcedureName(name_);
    return WindowManager::Init();
  }
  Level Kill() override {
    const Level level = WindowManager::Kill();
    // The name is taken off only when the base Kill returns kBenign; a pop too many would remove
    // the name of the window below.
    if (level == Level::kBenign) {
      errors_.SetProcedureName();
    }
    return level;
  }
  Reply TakeAccepted(const rt::Event& e) override {
    if (WindowManager::TakeAccepted(e) == Reply::kConsumed) {
      return Reply::kConsumed;
    }
    if (e.control == control("?Say")) {
      errors_.Message("Hola");
    } else if (e.control == control("?Open")) {
      // Runs the procedure registered under 1 on this same thread, so the inner name is stacked
      // above the outer one until it returns.
      Run(1, request::kChange);
    }
    return Reply::kPass;
  }

 private:
  ErrorClass& errors_;
  std::string name_;
};

TEST(ErrorClass, MessagesNameTheInnermostWindowAndClosingNamesTheOneBelowAgain) {
  rt::HeadlessDriver driver;
  ErrorClass errors;
  errors.Init();
  std::string after_both;
  const auto thread = driver.start([&] {
    NamedWindow outer(errors, "test:BrwOuter");
    outer.AddUpdateWindow(1, [&] { NamedWindow(errors, "test:FrmInner").Execute(); });
    outer.Execute();
    // Read inside the thread, because names are kept per thread; the test's own thread would see
    // an empty stack whatever happened here.
    after_both = errors.GetProcedureName();
  });
  auto outer = driver.wait_window(thread);
  ASSERT_TRUE(outer) << outer.error();
  ASSERT_TRUE(driver.press(*outer, "?Open"));
  auto inner = driver.wait_window(thread);
  ASSERT_TRUE(inner) << inner.error();
  ASSERT_NE(*inner, *outer);
  driver.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver.press(*inner, "?Say"));
  ASSERT_TRUE(driver.press(*inner, "?Cancel"));
  ASSERT_TRUE(driver.wait_closed(*inner));
  driver.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver.press(*outer, "?Say"));
  ASSERT_TRUE(driver.press(*outer, "?Cancel"));
  ASSERT_TRUE(driver.wait_thread_end(thread));
  const auto messages = driver.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].caption, "test:FrmInner");
  EXPECT_EQ(messages[1].caption, "test:BrwOuter");
  EXPECT_EQ(after_both, "");
}

// One row of the table: the error that goes in, and the level, the number of message and stop
// boxes, and the clipboard text that must come out. No clipboard value means that nothing may be
// copied.
struct ReportCase {
  data::ErrorCode code;
  std::string sql;
  data::Level level;
  int messages;
  int stops;
  std::optional<std::string> clipboard;
};

class ErrorReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ErrorReport, EachKindOfFileErrorReachesTheUserItsOwnWay) {
  const ReportCase& c = GetParam();
  rt::HeadlessDriver driver;
  // Both answers are queued in each case, though no case expects more than one box; the counts
  // below come from the dialogs shown, not from the answers used.
  driver.answer_next_message(rt::kButtonOk);
  driver.answer_next_stop(rt::StopChoice::kGoOn);
  ErrorClass errors;
  errors.Init();
  data::Level level = data::Level::kBenign;
  ErrorStatusClass::Error kept;
  const auto thread = driver.start([&] {
    errors.SetProcedureName("test:FrmRSOS");
    level = errors.ReportFileError({.file = "RSOS",
                                    .code = c.code,
                                    .message = std::string(data::message_of(c.code)),
                                    .engine_code = "1",
                                    .engine_text = "motor",
                                    .sql = c.sql});
    kept = errors.Status().LastError();
  });
  ASSERT_TRUE(driver.wait_thread_end(thread));
  EXPECT_EQ(level, c.level);
  EXPECT_EQ(kept.code, static_cast<int>(c.code));
  EXPECT_EQ(kept.procedure, "test:FrmRSOS");
  EXPECT_EQ(kept.file, "RSOS");
  int messages = 0;
  int stops = 0;
  for (const rt::ShownDialog& shown : driver.dialogs()) {
    if (const auto* box = std::get_if<rt::MessageBoxRequest>(&shown.dialog)) {
      ++messages;
      EXPECT_EQ(box->caption, "test:FrmRSOS");
      EXPECT_NE(box->text.find("RSOS"), std::string::npos) << box->text;
    } else if (const auto* stop = std::get_if<rt::StopBoxRequest>(&shown.dialog)) {
      ++stops;
      // rfind with position 0 can match only at the start, so the stop box text has to begin with
      // the procedure name; a message box carries that name as its caption instead.
      EXPECT_EQ(stop->text.rfind("test:FrmRSOS", 0), 0u) << stop->text;
      EXPECT_NE(stop->text.find("motor"), std::string::npos) << stop->text;
    }
  }
  EXPECT_EQ(messages, c.messages);
  EXPECT_EQ(stops, c.stops);
  const auto clipboard = driver.clipboard();
  if (c.clipboard) {
    EXPECT_EQ(clipboard, std::vector<std::string>{*c.clipboard});
  } else {
    EXPECT_TRUE(clipboard.empty());
  }
}

// A missing record is silent, a duplicate key or bad value gives one message, and the fatal errors
// give a stop box. The kDatabase row also fixes how the statement is copied: the three blanks at
// its end go, the double blanks inside stay. The kConnectionLost row has no statement, so the
// clipboard stays untouched.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorReport,
    ::testing::Values(
        ReportCase{data::ErrorCode::kNotFound, "", data::Level::kNotify, 0, 0, std::nullopt},
        ReportCase{data::ErrorCode::kDuplicateKey, "", data::Level::kUser, 1, 0, std::nullopt},
        ReportCase{data::ErrorCode::kRestricted, "", data::Level::kUser, 1, 0, std::nullopt},
        ReportCase{data::ErrorCode::kTooLong, "", data::Level::kUser, 1, 0, std::nullopt},
        ReportCase{data::ErrorCode::kNotANumber, "", data::Level::kUser, 1, 0, std::nullopt},
        ReportCase{data::ErrorCode::kBadDate, "", data::Level::kUser, 1, 0, std::nullopt},
        ReportCase{data::ErrorCode::kBadTime, "", data::Level::kUser, 1, 0, std::nullopt},
        ReportCase{data::ErrorCode::kBadText, "", data::Level::kUser, 1, 0, std::nullopt},
        // The window that wrote offers the choices; the handler shows nothing.
        ReportCase{data::ErrorCode::kChangedElsewhere, "UPDATE RSOS SET X = 1", data::Level::kUser,
                   0, 0, std::nullopt},
        ReportCase{data::ErrorCode::kDeletedElsewhere, "DELETE FROM RSOS", data::Level::kUser, 0, 0,
                   std::nullopt},
        ReportCase{data::ErrorCode::kDatabase, "SELECT * FROM RSOS  WHERE  X = 1   ",
                   data::Level::kFatal, 0, 1, "SELECT * FROM RSOS  WHERE  X = 1"},
        ReportCase{data::ErrorCode::kConnectionLost, "", data::Level::kFatal, 0, 1, std::nullopt}));

TEST(ErrorClass, StopBoxAnsweredWithEndHaltsTheApplication) {
  rt::HeadlessDriver driver;
  driver.answer_next_stop(rt::StopChoice::kEndApplication);
  ErrorClass errors;
  errors.Init();
  // Starts as the other choice, so the check below can't pass unless Stop returned the queued
  // answer.
  rt::StopChoice choice = rt::StopChoice::kGoOn;
  const auto thread = driver.start([&] { choice = errors.Stop("No se pudo leer RSOS"); });
  ASSERT_TRUE(driver.wait_thread_end(thread));
  EXPECT_EQ(choice, rt::StopChoice::kEndApplication);
  EXPECT_TRUE(driver.halted().has_value());
}

}  // namespace
}  // namespace appkit
