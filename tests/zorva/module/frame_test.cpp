// The frame every window of the module is built on, through a small window
// on it, driven headlessly over a real database.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>

#include "platform/appkit/error_class.h"
#include "platform/appkit/error_status.h"
#include "platform/appkit/toolbar.h"
#include "platform/runtime/headless_driver.h"
#include "tests/zorva/module/module_database.h"
#include "tests/zorva/module/test_window.h"
#include "zorva/module/module_objects.h"

namespace zorva_test {
namespace {

class Frame : public ModuleDatabaseTest {
 protected:
  void SetUp() override {
    ModuleDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    TestWindow::update_request = -1;
  }

  // Starts the window on a thread of its own with `request` in its
  // GlobalRequest; what it left behind is read once the thread ends.
  rt::ThreadNumber Start(int request) {
    return driver_.start([this, request] {
      kd70::GlobalRequest = static_cast<std::uint8_t>(request);
      PruebaMarco();
      response_ = kd70::GlobalResponse;
      names_left_ = static_cast<int>(zorva::ModuleErrorStatus().Depth());
    });
  }

  rt::WindowId Open(int request) {
    const rt::ThreadNumber thread = Start(request);
    auto window = driver_.wait_window(thread);
    EXPECT_TRUE(window) << window.error();
    thread_ = thread;
    return window ? *window : 0;
  }

  void CloseAndWait(rt::WindowId window) {
    ASSERT_TRUE(driver_.press(window, kClose));
    ASSERT_TRUE(driver_.wait_thread_end(thread_));
  }

  rt::ControlState State(rt::WindowId window, const char* control) {
    auto state = driver_.control(window, control);
    EXPECT_TRUE(state) << state.error();
    return state ? *state : rt::ControlState{};
  }

  rt::HeadlessDriver driver_;
  rt::ThreadNumber thread_ = 0;
  std::atomic<int> response_{-1};
  std::atomic<int> names_left_{-1};
};

TEST_P(Frame, DeniedAccessOpensNoWindowAndAnswersCancelled) {
  kd70::VLX.PROCESO = "zorva:Otro";
  const rt::ThreadNumber thread = Start(appkit::request::kInsert);
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_TRUE(driver_.open_windows().empty());
  EXPECT_TRUE(driver_.dialogs().empty()) << "the module shows nothing";
  EXPECT_EQ(kd70::VLX.PROCESO.str(), kProcedure);
  EXPECT_EQ(response_, appkit::response::kCancelled);
  EXPECT_EQ(names_left_, 0) << "the closing steps un-named the procedure";
}

TEST_P(Frame, OpeningTakesTheRequestAndClearsTheGlobals) {
  add_group_rights(kProcedure, "11111");
  const rt::WindowId window = Open(appkit::request::kChange);
  EXPECT_EQ(kd70::VLX.PROCESO.str(), kProcedure);
  auto mirrored = driver_.window(window);
  ASSERT_TRUE(mirrored);
  EXPECT_NE(mirrored->control(appkit::Toolbar::UseName(appkit::ToolbarAction::kInsert)), 0)
      << "the window has the toolbar";
  ASSERT_TRUE(driver_.press(window, kOpen));
  EXPECT_EQ(State(window, kAnswer).text, "1") << "the update window's response";
  EXPECT_EQ(TestWindow::update_request, appkit::request::kChange);
  CloseAndWait(window);
  EXPECT_EQ(response_, appkit::response::kCancelled);
  EXPECT_EQ(names_left_, 0);
}

TEST_P(Frame, AFormDeniedAccessPrimesNoRecord) {
  TestForm::primed = 0;
  const rt::ThreadNumber thread = driver_.start([this] {
    kd70::GlobalRequest = appkit::request::kInsert;
    PruebaForm();
    response_ = kd70::GlobalResponse;
  });
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_EQ(TestForm::primed, 0);
  EXPECT_EQ(response_, appkit::response::kCancelled);
  EXPECT_TRUE(driver_.dialogs().empty());
}

TEST_P(Frame, AFormOnTheFrameOpensFromRunAndSaves) {
  add_group_rights(kProcedure, "11111");
  add_group_rights(kFormProcedure, "11111");
  TestForm::primed = 0;
  const rt::WindowId window = Open(appkit::request::kNone);
  ASSERT_TRUE(driver_.press(window, kOpenForm));
  auto form = driver_.wait_window(thread_);
  ASSERT_TRUE(form) << form.error();
  ASSERT_NE(*form, window);
  EXPECT_EQ(TestForm::primed, 1) << "primed once the access check passed";
  ASSERT_TRUE(driver_.type(*form, kCode, "REMOTO"));
  ASSERT_TRUE(driver_.type(*form, kDescription, "Soporte remoto"));
  ASSERT_TRUE(driver_.press(*form, kOk));
  ASSERT_TRUE(driver_.wait_closed(*form));
  EXPECT_EQ(State(window, kAnswer).text, "1");
  auto statement = connection().prepare("SELECT DESCRIPCION FROM TSP WHERE COD_SOPORTE = 'REMOTO'");
  ASSERT_TRUE(statement);
  ASSERT_EQ(statement->step(), sqldb::StepResult::kRow);
  EXPECT_EQ(statement->column_text(0), "Soporte remoto");
  EXPECT_EQ(kd70::VLX.PROCESO.str(), kFormProcedure) << "the last window opened";
  CloseAndWait(window);
  EXPECT_EQ(names_left_, 0);
}

// A window whose opening fails with an exception.
class FailingWindow : public zorva::Frame<> {
 public:
  FailingWindow() : Frame(Definition(), Layout()) {}

 protected:
  appkit::Level OpenWindow() override { throw std::runtime_error("sin memoria para la lista"); }

 private:
  static zorva::FrameDefinition Definition() {
    zorva::FrameDefinition definition;
    definition.procedure = kProcedure;
    return definition;
  }
  static rt::WindowDescription Layout() {
    rt::WindowDescription window;
    window.caption = "Falla";
    return window;
  }
};

TEST_P(Frame, AnExceptionNeverLeavesTheProcedure) {
  add_group_rights(kProcedure, "11111");
  driver_.answer_next_stop(rt::StopChoice::kGoOn);
  const rt::ThreadNumber thread = driver_.start([this] {
    zorva::RunWindow<FailingWindow>();
    response_ = kd70::GlobalResponse;
    names_left_ = static_cast<int>(zorva::ModuleErrorStatus().Depth());
  });
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_EQ(response_, appkit::response::kCancelled);
  bool told = false;
  for (const rt::ShownDialog& shown : driver_.dialogs()) {
    if (const auto* stop = std::get_if<rt::StopBoxRequest>(&shown.dialog)) {
      told = stop->text.find("sin memoria para la lista") != std::string::npos;
    }
  }
  EXPECT_TRUE(told) << "the failure is shown in the stop box";
  EXPECT_EQ(names_left_, 0);
}

struct RightsCase {
  const char* rights;  // access, add, change, delete, view-only
  bool insert_shown;
  bool change_shown;
  bool delete_shown;
};

TEST_P(Frame, UpdateControlsFollowTheRights) {
  const RightsCase cases[] = {
      {"11010", true, false, true},
      {"10001", false, false, false},
      {"11111", true, true, true},
      {"10000", true, true, true},  // no rights at all: as designed
  };
  for (const RightsCase& c : cases) {
    SCOPED_TRACE(c.rights);
    run("DELETE FROM SPR", {});
    add_group_rights(kProcedure, c.rights);
    const rt::WindowId window = Open(appkit::request::kNone);
    EXPECT_EQ(!State(window, kInsert).hidden, c.insert_shown);
    EXPECT_EQ(!State(window, kChange).hidden, c.change_shown);
    EXPECT_EQ(!State(window, kDelete).hidden, c.delete_shown);
    CloseAndWait(window);
  }
}

struct RestrictionCase {
  const char* not_executable;
  const char* view;
  int request;
  bool hidden;
  bool enabled;
};

TEST_P(Frame, ControlRestrictionsHideOrDisable) {
  add_group_rights(kProcedure, "11111");
  const RestrictionCase cases[] = {
      {"1", "d", appkit::request::kInsert, false, false},  // "d" in any case disables
      {"1", "D", appkit::request::kChange, false, false},
      {"1", "X", appkit::request::kInsert, true, true},  // anything else hides
      {"1", " ", appkit::request::kNone, true, true},
      {"2", "X", appkit::request::kInsert, false, true},  // only a change is restricted
      {"2", "X", appkit::request::kChange, false, false},
      {"2", " ", appkit::request::kChange, false, true},  // a blank view restricts nothing
      {"3", "D", appkit::request::kChange, false, true},  // other answers leave it alone
  };
  for (const RestrictionCase& c : cases) {
    SCOPED_TRACE(std::string(c.not_executable) + "/" + c.view + " request " +
                 std::to_string(c.request));
    run("DELETE FROM SCC", {});
    add_restriction(kProcedure, kButton1, c.not_executable, c.view);
    const rt::WindowId window = Open(c.request);
    const rt::ControlState button = State(window, kButton1);
    EXPECT_EQ(button.hidden, c.hidden);
    EXPECT_EQ(button.enabled, c.enabled);
    EXPECT_FALSE(State(window, kButton2).hidden) << "an unrestricted control stays";
    EXPECT_TRUE(State(window, kButton2).enabled);
    CloseAndWait(window);
  }
}

TEST_P(Frame, WithoutRightsUpdateWindowsOnlyView) {
  add_group_rights(kProcedure, "10000");
  rt::WindowId window = Open(appkit::request::kNone);
  ASSERT_TRUE(driver_.press(window, kOpen));
  EXPECT_EQ(TestWindow::update_request, appkit::request::kView);
  CloseAndWait(window);

  // A window itself opened to view opens none and answers cancelled.
  run("DELETE FROM SPR", {});
  add_group_rights(kProcedure, "11111");
  TestWindow::update_request = -1;
  window = Open(appkit::request::kView);
  ASSERT_TRUE(driver_.press(window, kOpen));
  EXPECT_EQ(State(window, kAnswer).text, "2");
  EXPECT_EQ(TestWindow::update_request, -1) << "no update window ran";
  CloseAndWait(window);
}

TEST_P(Frame, SecurityKeyAnsweredCancelChangesNothing) {
  add_group_rights(kProcedure, "11111");
  add_group_rights("VLX045", "11111");
  const rt::WindowId window = Open(appkit::request::kNone);
  kd70::VLX.PROCESO = "zorva:Otro";
  driver_.answer_next_message(rt::kButtonCancel);
  ASSERT_TRUE(driver_.press_key(window, rt::key::kAltF12));
  const auto messages = driver_.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "ZORVA VERSION 3.1 Demo");
  EXPECT_EQ(messages[0].text,
            "Define Seguridad en ZORVA| para el Procedimiento :| ? zorva:PruebaMarco");
  EXPECT_EQ(messages[0].icon, rt::MessageIcon::kExclamation);
  EXPECT_EQ(messages[0].buttons, rt::kButtonYes | rt::kButtonCancel);
  EXPECT_EQ(messages[0].default_button, rt::kButtonCancel);
  EXPECT_EQ(kd70::VLX.PROCESO.str(), "zorva:Otro");
  EXPECT_EQ(driver_.open_windows(), std::vector<rt::WindowId>{window}) << "no definition window";
  CloseAndWait(window);
}

TEST_P(Frame, SecurityKeyAnsweredYesOpensTheDefinitionOnlyWhenAllowed) {
  add_group_rights(kProcedure, "11111");
  rt::WindowId window = Open(appkit::request::kNone);
  kd70::VLX.PROCESO = "zorva:Otro";
  driver_.answer_next_message(rt::kButtonYes);
  ASSERT_TRUE(driver_.press_key(window, rt::key::kAltF12));
  EXPECT_EQ(kd70::VLX.PROCESO.str(), kProcedure);
  EXPECT_EQ(driver_.open_windows().size(), 1u) << "VLX045 denied: nothing opens";

  add_group_rights("VLX045", "11111");
  run("INSERT INTO GRP (GRUPO, DESCRIPCION) VALUES ('SOP', 'Soporte')", {});
  driver_.answer_next_message(rt::kButtonYes);
  const rt::DriveResult pressed = driver_.press_key(window, rt::key::kAltF12);
  ASSERT_TRUE(pressed) << pressed.error();
  const auto open = driver_.open_windows();
  ASSERT_EQ(open.size(), 2u);
  auto definition = driver_.window(open.back());
  ASSERT_TRUE(definition);
  EXPECT_NE(definition->description.caption.find(kProcedure), std::string::npos);
  // The definition lists the window's securable controls.
  auto rows = driver_.rows(open.back(), vlx::vlx045_controls::kList);
  ASSERT_TRUE(rows) << rows.error();
  EXPECT_EQ(rows->size(), 3u);
  ASSERT_TRUE(driver_.press(open.back(), vlx::vlx045_controls::kClose));
  ASSERT_TRUE(driver_.wait_idle(window));
  CloseAndWait(window);
}

TEST_P(Frame, DocumentKeyPresentsTheProceduresDocument) {
  add_group_rights(kProcedure, "11111");
  const std::filesystem::path document = std::filesystem::temp_directory_path() /
                                         ("zorva_frame_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(document) << "Manual\n";
  run("INSERT INTO DCM (DOCUMENTO, APLICACION, MODULO, PROCEDIMIENTO, ARCHIVO, DESCRIPCION) "
      "VALUES (?, 'SOPORTE', 'ZORVA', ?, ?, 'Manual')",
      {"zorva_PruebaMarco", kProcedure, document.string()});
  std::mutex mutex;
  std::optional<std::string> opened;
  vlx::set_document_opener([&](std::string_view path) {
    std::lock_guard lock(mutex);
    opened = std::string(path);
    return 42;
  });
  const rt::WindowId window = Open(appkit::request::kNone);
  ASSERT_TRUE(driver_.press_key(window, rt::key::kAltF11));
  {
    std::lock_guard lock(mutex);
    ASSERT_TRUE(opened.has_value()) << "no document was opened";
    EXPECT_EQ(std::filesystem::path(*opened), document);
  }
  CloseAndWait(window);
  vlx::set_document_opener(nullptr);
  std::filesystem::remove(document);
}

ZORVA_ON_BOTH_ENGINES(Frame);

}  // namespace
}  // namespace zorva_test
