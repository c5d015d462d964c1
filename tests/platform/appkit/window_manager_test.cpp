/*
 * Drives a window manager through whole runs of Execute() and checks the order of its steps, its
 * answer and the thread's request and response. A test subclass overrides the steps, notes what it
 * saw and hands on to the base step. When the open-window event arrives it runs the test's script,
 * which posts events for the same Execute() to handle, so a script has to end in something that
 * closes the window. An item attached to the window writes into the same log, which puts its
 * entries in sequence with the window's.
 */
#include "platform/appkit/window_manager.h"

#include "platform/runtime/front_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace appkit {
namespace {

rt::ControlDescription control(std::string use_name, rt::ControlKind kind, std::string picture = {},
                               bool required = false) {
  rt::ControlDescription c;
  c.use_name = std::move(use_name);
  c.kind = kind;
  c.picture = std::move(picture);
  c.flags.required = required;
  c.at = {10, 10, 60, 12};
  return c;
}

rt::WindowDescription form_description() {
  rt::WindowDescription d;
  d.caption = "Prueba";
  d.width = 200;
  d.height = 100;
  d.controls = {control("?Name", rt::ControlKind::kEntry, "@s20", true),
                control("?Code", rt::ControlKind::kEntry, "@n5", true),
                control("?Hidden", rt::ControlKind::kEntry, "@s5", true),
                control("?List", rt::ControlKind::kList),
                control("?OK", rt::ControlKind::kButton),
                control("?Cancel", rt::ControlKind::kButton)};
  // Index 2 is ?Hidden, so the order of the list above matters. The control is required and stays
  // blank in these tests, yet the window can complete: a hidden control must not hold it up.
  d.controls[2].flags.hidden = true;
  return d;
}

// A window whose steps write down what they saw; `script` runs when the
// window has opened, as a user acting on it would.
class TestWindow : public WindowManager {
 public:
  explicit TestWindow(Level init_level = Level::kBenign)
      : WindowManager(form_description()), init_level_(init_level) {
    // Inside the class, control() is the lookup inherited from the manager, from use name to id;
    // it hides the free helper of the same name that builds descriptions. The base has already
    // been constructed from the form, so the ids can be looked up here.
    SetOkControl(control("?OK"));
    SetCancelControl(control("?Cancel"));
  }

  Level Init() override {
    // The base step runs first so that Request() is read after it. Its level is dropped:
    // init_level_ decides how Execute() goes on.
    WindowManager::Init();
    request_seen = Request();
    return init_level_;
  }
  void Open() override {
    opened = true;
    WindowManager::Open();
  }
  Level Kill() override {
    ++kills;
    return WindowManager::Kill();
  }
  Reply TakeAccepted(const rt::Event& e) override {
    log.push_back("accepted " + name(e.control));
    return WindowManager::TakeAccepted(e);
  }
  Reply TakeNewSelection(const rt::Event& e) override {
    log.push_back("new-selection " + name(e.control));
    return WindowManager::TakeNewSelection(e);
  }
  Reply TakeSelected(const rt::Event& e) override {
    log.push_back("selected " + name(e.control));
    return WindowManager::TakeSelected(e);
  }
  Reply TakeFieldEvent(const rt::Event& e) override {
    log.push_back("field " + name(e.control));
    return WindowManager::TakeFieldEvent(e);
  }
  Reply TakeWindowEvent(const rt::Event& e) override {
    // Opening starts the script and is left out of the log. The script runs inside this step, so
    // the events it posts wait until the step has returned.
    if (e.kind == rt::EventKind::kOpenWindow) {
      if (script) {
        script(*this);
      }
    } else {
      log.push_back("window " + std::to_string(static_cast<int>(e.kind)));
    }
    return WindowManager::TakeWindowEvent(e);
  }
  Reply TakeCompleted() override {
    const Reply reply = WindowManager::TakeCompleted();
    // Read after the base step, which moves the focus to a blank required control, and kept at
    // once because later events may move it or close the window.
    focus_after_completion = window().focus();
    return reply;
  }

  std::string name(rt::ControlId id) const { return window().control_description(id).use_name; }
  void post(rt::Event e) { window().post(e); }

  std::function<void(TestWindow&)> script;
  std::vector<std::string> log;
  int request_seen = -1;
  bool opened = false;
  int kills = 0;
  rt::ControlId focus_after_completion = -1;

 private:
  Level init_level_;
};

// Counts the windows a front end is shown.
class OpenedCounter : public rt::FrontEnd {
 public:
  void deliver(rt::FrontEndMessage message) override {
    if (std::holds_alternative<rt::WindowOpened>(message)) {
      ++opened;
    }
  }
  int opened = 0;
};

TEST(WindowManager, FatalInitOpensNoWindowButClosesAndAnswersCancelled) {
  const auto screen = std::make_shared<OpenedCounter>();
  rt::set_front_end(screen);
  ThisThreadRequests().SetRequest(request::kChange);
  TestWindow window(Level::kFatal);
  EXPECT_EQ(window.Execute(), response::kCancelled);
  EXPECT_FALSE(window.opened);
  EXPECT_FALSE(window.window().is_open());
  EXPECT_EQ(window.kills, 1);
  EXPECT_EQ(ThisThreadRequests().Response(), response::kCancelled);
  EXPECT_EQ(ThisThreadRequests().Request(), request::kNone) << "the request is taken";
  // Has to come after the check on kills, since the override counts this call too.
  EXPECT_EQ(window.Kill(), Level::kNotify) << "a second Kill does nothing";

  // A window that does open shows that the counter sees openings; without it, a count of 0 would
  // also fit a front end that got no messages.
  TestWindow benign;
  benign.script = [](TestWindow& w) { w.post(rt::Event::close_window()); };
  benign.Execute();
  // The front end is set beyond this test's scope, so it is taken out again before other tests
  // run. The local pointer keeps the counter alive for the last check.
  rt::set_front_end(nullptr);
  EXPECT_EQ(screen->opened, 1) << "only the benign window was shown";
}

// Shows every event to the window first; consumes user event 7.
class Spy : public WindowItem {
 public:
  // Keeps a reference to the window's log, so the window must be declared before the item and
  // outlive it.
  explicit Spy(std::vector<std::string>& log) : log_(log) {}
  void WindowOpened(WindowManager&) override { log_.push_back("item opened"); }
  Reply TakeEvent(WindowManager&, const rt::Event& e) override {
    if (e.kind == rt::EventKind::kUser && e.number == 7) {
      log_.push_back("item consumed 7");
      return Reply::kConsumed;
    }
    return Reply::kPass;
  }
  void WindowClosing(WindowManager&) override { log_.push_back("item closing"); }

 private:
  std::vector<std::string>& log_;
};

TEST(WindowManager, DispatchesEachEventToItsStepsInOrder) {
  TestWindow window;
  Spy spy(window.log);
  window.AddItem(spy);
  window.script = [](TestWindow& w) {
    w.post(rt::Event::accepted(w.control("?Name")));
    w.post(rt::Event::new_selection(w.control("?List")));
    w.post(rt::Event::selected(w.control("?Code")));
    w.post(rt::Event::header_pressed(w.control("?List"), 2));
    w.post(rt::Event::user(7));
    w.post(rt::Event::user(99999));
    w.post(rt::Event::close_window());
    w.post(rt::Event::user(8));  // after the close: never handled
  };
  EXPECT_EQ(window.Execute(), response::kCancelled);
  const auto window_event = [](rt::EventKind kind) {
    return "window " + std::to_string(static_cast<int>(kind));
  };
  // Accepted, new-selection and selected events go through two steps, their own and then the field
  // step; the header press leaves a single field entry. User event 7 stops at the item and so has
  // no window entry, while 99999 passes the item and gets one. The item hears of the closing after
  // the close-window step.
  const std::vector<std::string> expected{"item opened",
                                          "accepted ?Name",
                                          "field ?Name",
                                          "new-selection ?List",
                                          "field ?List",
                                          "selected ?Code",
                                          "field ?Code",
                                          "field ?List",
                                          "item consumed 7",
                                          window_event(rt::EventKind::kUser),
                                          window_event(rt::EventKind::kCloseWindow),
                                          "item closing"};
  EXPECT_EQ(window.log, expected);
}

// The focus goes to the first blank entry in control order, so with both blank it is ?Name. Spaces
// count as blank, and so does 0 in the numeric ?Code: "Ana" with "0" stops there.
struct CompletionCase {
  const char* name;
  const char* code;
  const char* focus;  // where the focus goes; "" when the window completes
};

class Completion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(Completion, FirstBlankRequiredControlStopsItAndGetsTheFocus) {
  const CompletionCase& c = GetParam();
  TestWindow window;
  window.script = [&](TestWindow& w) {
    w.window().set_text(w.control("?Name"), c.name);
    w.window().set_text(w.control("?Code"), c.code);
    // If the window completes, Execute() ends here with kCompleted and the close is not reached.
    // If a blank entry stops it, the window stays open and the close ends it with kCancelled.
    w.post(rt::Event::accepted(w.control("?OK")));
    w.post(rt::Event::close_window());
  };
  const int response = window.Execute();
  if (std::string(c.focus).empty()) {
    EXPECT_EQ(response, response::kCompleted);
  } else {
    EXPECT_EQ(response, response::kCancelled);
    EXPECT_EQ(window.focus_after_completion, window.control(c.focus));
  }
}

INSTANTIATE_TEST_SUITE_P(
    RequiredControls, Completion,
    ::testing::Values(CompletionCase{"", "12", "?Name"}, CompletionCase{"   ", "12", "?Name"},
                      CompletionCase{"", "", "?Name"}, CompletionCase{"Ana", "", "?Code"},
                      CompletionCase{"Ana", "0", "?Code"}, CompletionCase{"Ana", "12", ""}));

TEST(WindowManager, CancelControlClosesWithCancelled) {
  TestWindow window;
  window.script = [](TestWindow& w) {
    // Both required entries are filled so that ?OK could complete the window; kCancelled then
    // shows that ?Cancel ended it first.
    w.window().set_text(w.control("?Name"), "Ana");
    w.window().set_text(w.control("?Code"), "3");
    w.post(rt::Event::accepted(w.control("?Cancel")));
    w.post(rt::Event::accepted(w.control("?OK")));  // never reached
  };
  EXPECT_EQ(window.Execute(), response::kCancelled);
  EXPECT_EQ(ThisThreadRequests().Response(), response::kCancelled);
}

TEST(WindowManager, RunOpensTheUpdateWindowNestedOnThisThreadWithTheRequest) {
  TestWindow caller;
  int inner_request = -1;
  caller.AddUpdateWindow(1, [&] {
    TestWindow inner;
    inner.script = [](TestWindow& w) {
      w.window().set_text(w.control("?Name"), "Ana");
      w.window().set_text(w.control("?Code"), "3");
      w.post(rt::Event::accepted(w.control("?OK")));
    };
    inner.Execute();
    inner_request = inner.request_seen;
  });
  int first = -1;
  int unknown = -1;
  caller.script = [&](TestWindow& w) {
    // Run() returns the inner window's response while the caller is still inside its own
    // open-window step. The unknown number comes second, when the last response was kCompleted, so
    // the kCancelled expected for it cannot be a leftover.
    first = w.Run(1, request::kChange);
    unknown = w.Run(5, request::kInsert);
    w.post(rt::Event::close_window());
  };
  caller.Execute();
  EXPECT_EQ(inner_request, request::kChange);
  EXPECT_EQ(first, response::kCompleted);
  EXPECT_EQ(unknown, response::kCancelled) << "a number without a window opens nothing";
}

TEST(WindowManager, AlertKeysComeAsWindowEvents) {
  TestWindow window;
  // Adding the key arms it on the window; the event itself is posted by hand below. Although it
  // carries ?Name, it must arrive as a window event and not as a field event.
  window.AddAlertKey(rt::key::kAltF12);
  EXPECT_TRUE(window.window().alerted(rt::key::kAltF12));
  window.script = [](TestWindow& w) {
    w.post(rt::Event::alert_key(rt::key::kAltF12, w.control("?Name")));
    w.post(rt::Event::close_down());
  };
  window.Execute();
  ASSERT_FALSE(window.log.empty());
  EXPECT_EQ(window.log.front(),
            "window " + std::to_string(static_cast<int>(rt::EventKind::kAlertKey)));
}

}  // namespace
}  // namespace appkit
