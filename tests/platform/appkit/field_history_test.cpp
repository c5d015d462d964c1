/*
 * Drives an insert form on both engines to check that the history key puts a field back as it was
 * in the last saved record. Each opening builds a new form on a new thread, so the remembered
 * values have to outlive the form that saved them. ParentForm registers two of its three entries
 * for history, which leaves the third to show that the key does nothing there.
 */
#include "platform/appkit/field_history.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/appkit/update_form.h"
#include "platform/runtime/headless_driver.h"
#include "tests/platform/appkit/tables_test.h"

namespace browsetest {
namespace {

rt::ControlDescription control(std::string use_name, rt::ControlKind kind,
                               std::string picture = {}) {
  rt::ControlDescription c;
  c.use_name = std::move(use_name);
  c.kind = kind;
  c.picture = std::move(picture);
  return c;
}

rt::WindowDescription parent_form() {
  rt::WindowDescription d;
  d.caption = "Padre";
  d.width = 200;
  d.height = 80;
  d.controls = {control("?PAR:CODIGO", rt::ControlKind::kEntry, "@n6"),
                control("?PAR:NOMBRE", rt::ControlKind::kEntry, "@s30"),
                control("?PAR:PRIORIDAD", rt::ControlKind::kEntry, "@n3"),
                control("?OK", rt::ControlKind::kButton),
                control("?Cancel", rt::ControlKind::kButton)};
  return d;
}

class ParentForm : public appkit::UpdateForm {
 public:
  ParentForm() : UpdateForm(parent_form(), parents()), history_(*this, parents()) {
    SetOkControl(control("?OK"));
    SetCancelControl(control("?Cancel"));
    // Fields are registered by the name of their entry, and a name that matches none is refused
    // with false. "?PAR:CODIGO" is not registered, and the test relies on that.
    EXPECT_TRUE(history_.AddField("?PAR:NOMBRE"));
    EXPECT_TRUE(history_.AddField("?PAR:PRIORIDAD"));
    EXPECT_FALSE(history_.AddField("?PAR:FALTA"));
  }
  appkit::Level Init() override {
    const appkit::Level level = UpdateForm::Init();
    window().bind(control("?PAR:CODIGO"), PAR().CODIGO);
    window().bind(control("?PAR:NOMBRE"), PAR().NOMBRE);
    window().bind(control("?PAR:PRIORIDAD"), PAR().PRIORIDAD);
    return level;
  }

 private:
  appkit::FieldHistory history_;
};

class FieldHistoryTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    // Saved values live beyond the form, so without this the test's first check, that nothing
    // comes back yet, could meet the record saved by the run on the other engine.
    appkit::FieldHistory::ForgetAll();
  }

  rt::WindowId open_insert() {
    thread_ = driver_.start([this] {
      // The request belongs to the calling thread, so it is set inside the new thread and before
      // the form runs.
      appkit::ThisThreadRequests().SetRequest(appkit::request::kInsert);
      ParentForm form;
      response_ = form.Execute();
    });
    auto window = driver_.wait_window(thread_);
    EXPECT_TRUE(window) << window.error();
    return window ? *window : 0;
  }
  std::string text(rt::WindowId window, std::string_view name) {
    auto state = driver_.control(window, name);
    EXPECT_TRUE(state) << state.error();
    return state ? state->text : std::string{};
  }
  void history_key(rt::WindowId window, std::string_view name) {
    ASSERT_TRUE(driver_.focus(window, name));
    ASSERT_TRUE(driver_.press_key(window, rt::key::kFieldHistory, name));
  }

  rt::HeadlessDriver driver_;
  rt::ThreadNumber thread_ = 0;
  std::atomic<int> response_{-1};
};

TEST_P(FieldHistoryTest, HistoryKeyPutsBackTheFieldOfTheLastSavedRecord) {
  auto window = open_insert();
  history_key(window, "?PAR:NOMBRE");  // nothing saved yet: nothing comes back
  EXPECT_EQ(text(window, "?PAR:NOMBRE"), "");
  ASSERT_TRUE(driver_.type(window, "?PAR:CODIGO", "10"));
  ASSERT_TRUE(driver_.type(window, "?PAR:NOMBRE", "Primero"));
  ASSERT_TRUE(driver_.type(window, "?PAR:PRIORIDAD", "3"));
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_TRUE(driver_.wait_thread_end(thread_));
  ASSERT_EQ(response_, appkit::response::kCompleted);

  window = open_insert();
  ASSERT_TRUE(driver_.type(window, "?PAR:CODIGO", "11"));
  ASSERT_TRUE(driver_.type(window, "?PAR:NOMBRE", "Segundo"));
  // The saved CODIGO is 10, so a wrong recall would show here as 10 in place of 11.
  history_key(window, "?PAR:CODIGO");  // not a history control
  EXPECT_EQ(text(window, "?PAR:CODIGO"), "11");
  history_key(window, "?PAR:NOMBRE");
  EXPECT_EQ(text(window, "?PAR:NOMBRE"), "Primero");
  EXPECT_EQ(text(window, "?PAR:PRIORIDAD"), "0");  // only the field asked for
  history_key(window, "?PAR:PRIORIDAD");
  EXPECT_EQ(text(window, "?PAR:PRIORIDAD"), "3");
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_TRUE(driver_.wait_thread_end(thread_));
  EXPECT_EQ(response_, appkit::response::kCompleted);
  // The row holds Primero though Segundo was typed, so the recalled value reached the record that
  // is saved and not just the entry on the screen.
  EXPECT_EQ(column(connection(), "SELECT NOMBRE FROM PAR WHERE CODIGO = 11"),
            (std::vector<std::string>{"Primero"}));
}

ZORVA_ON_BOTH_ENGINES(FieldHistoryTest);

}  // namespace
}  // namespace browsetest
