/*
 * Exercises windows, dialogs, notifications and procedure threads, with a headless driver standing
 * in for the user. Most tests start a procedure on its own thread, wait for its window, act on it
 * from the test thread, then read the window's state or a log. Window procedures share one event
 * loop, which dispatches by use-name, so handlers run on the window's thread while assertions run
 * on the test's. State therefore has to be read after a driver step or wait has let the other
 * thread finish its work.
 */
#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/headless_driver.h"
#include "platform/runtime/platform_thread.h"
#include "platform/runtime/threads.h"
#include "platform/runtime/window.h"
#include "tests/platform/runtime/assert_driven.h"

namespace rt {
namespace {

// What happened, in order, across threads.
class Log {
 public:
  void add(std::string line) {
    // Procedure threads append while the test thread may read, so both sides take the lock.
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  // Returns a copy made under the lock, so a caller can compare it at leisure while other threads
  // keep adding.
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  // Mutable because the const reader has to lock it too.
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A window with an entry, a display, a list and some buttons, whose handlers
// a test gives by use-name.
WindowDescription small_window(std::string caption) {
  WindowDescription d;
  d.caption = std::move(caption);
  d.width = 200;
  d.height = 100;
  // Order matters: controls are numbered from 1 by position, so ?Entry is 1 and ?List is 3. Tests
  // that post raw control numbers depend on it.
  d.controls = {
      control(ControlKind::kEntry, "?Entry").picture("@s20"),
      control(ControlKind::kString, "?Shown"),
      control(ControlKind::kList, "?List").format("40L(2)|M~Nombre~@s20@").page_loaded(),
      control(ControlKind::kButton, "?Open").text("Abrir"),
      control(ControlKind::kButton, "?Ask").text("Preguntar"),
      control(ControlKind::kButton, "?Close").text("Salir"),
  };
  return d;
}

using Handler = std::function<void(Window&, const Event&)>;

// The event loop of a test procedure: closes on ?Close, a close request or a
// close-down; hands other events to the handler of their control's use-name
// (or of "" for window events).
void run_window(Window& w, const std::map<std::string, Handler>& handlers) {
  w.open();
  while (std::optional<Event> e = w.accept()) {
    if (e->kind == EventKind::kCloseDown || e->kind == EventKind::kCloseWindow ||
        (e->kind == EventKind::kAccepted && e->control == w.control("?Close"))) {
      break;
    }
    // Control 0 marks an event of the window itself, which has no control description to look up.
    std::string name = e->control == 0 ? "" : w.control_description(e->control).use_name;
    if (auto found = handlers.find(name); found != handlers.end()) {
      found->second(w, *e);
    }
  }
  w.close();
}

// The browse thread stacks three windows by plain nested calls, and the test unwinds them from the
// innermost out. A second thread's window is used in between, to show that disabling callers is
// confined to their own thread.
TEST(NestedWindows, ReturnInOrderWhileAnotherThreadsWindowKeepsWorking) {
  HeadlessDriver driver;
  Log log;
  // Browse -> form -> lookup, each called directly on the browse's thread.
  std::function<void(int)> level = [&](int depth) {
    static const char* names[] = {"Browse", "Form", "Lookup"};
    Window w(small_window(names[depth]));
    Handler open_next = [&](Window&, const Event& e) {
      // Lookup, at depth 2, is the last name in the table, so its ?Open does nothing.
      if (e.kind == EventKind::kAccepted && depth < 2) {
        // Returns only when the deeper window's loop has ended, so "got control back" is logged
        // after the deeper level's "returned".
        level(depth + 1);
        log.add(std::string(names[depth]) + " got control back");
      }
    };
    run_window(w, {{"?Open", open_next}});
    log.add(std::string(names[depth]) + " returned");
  };
  ThreadNumber browsing = driver.start([&] { level(0); });
  ThreadNumber other = driver.start([&] {
    Window w(small_window("Other"));
    std::string text;
    // Binding ties the entry to the variable: typing "hola" has filled text by the time the ?Entry
    // handler reads it.
    w.bind(w.control("?Entry"), text);
    run_window(w, {{"?Entry", [&](Window& win, const Event&) {
                      win.set_text(win.control("?Shown"), "typed " + text);
                    }}});
  });

  Driven<WindowId> browse = driver.wait_window(browsing);
  ASSERT_DRIVEN(browse);
  Driven<WindowId> other_window = driver.wait_window(other);
  ASSERT_DRIVEN(other_window);
  ASSERT_DRIVEN(driver.press(*browse, "?Open"));
  // The same thread now answers with the form, since the wait yields its top window. The check
  // that the id differs from the browse's guards against picking up the old window again.
  Driven<WindowId> form = driver.wait_window(browsing);
  ASSERT_DRIVEN(form);
  ASSERT_NE(*form, *browse);
  ASSERT_DRIVEN(driver.press(*form, "?Open"));
  Driven<WindowId> lookup = driver.wait_window(browsing);
  ASSERT_DRIVEN(lookup);

  // Every caller up the chain is disabled, not just the one directly beneath the lookup.
  EXPECT_TRUE(driver.window(*browse)->state.disabled);
  EXPECT_TRUE(driver.window(*form)->state.disabled);
  EXPECT_EQ(driver.window(*lookup)->caller, *form);
  // The driver refuses what a user could not do, and its error names the window by caption.
  DriveResult refused = driver.press(*browse, "?Close");
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("\"Browse\""), std::string::npos) << refused.error();
  // Input the front end sends anyway is dropped: the browse must survive it.
  EXPECT_TRUE(post_input(*browse, Event::accepted(3)));

  // The other thread's window works all along.
  ASSERT_DRIVEN(driver.type(*other_window, "?Entry", "hola"));
  EXPECT_EQ(driver.control(*other_window, "?Shown")->text, "typed hola");

  ASSERT_DRIVEN(driver.press(*lookup, "?Close"));
  // The form resumes on its own thread, so its state is read only once it is idle again. Only the
  // form is enabled at this point; the browse still waits for it.
  ASSERT_DRIVEN(driver.wait_idle(*form));
  EXPECT_FALSE(driver.window(*form)->state.disabled);
  EXPECT_TRUE(driver.window(*browse)->state.disabled);
  ASSERT_DRIVEN(driver.close_window(*form));
  ASSERT_DRIVEN(driver.wait_idle(*browse));
  EXPECT_FALSE(driver.window(*browse)->state.disabled);
  EXPECT_EQ(top_window(browsing), *browse);
  ASSERT_DRIVEN(driver.press(*browse, "?Close"));
  // The last log line is written after the browse has closed, so the log is complete only when the
  // thread has ended.
  ASSERT_DRIVEN(driver.wait_thread_end(browsing));
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"Lookup returned", "Form got control back", "Form returned",
                                      "Browse got control back", "Browse returned"}));
  ASSERT_DRIVEN(driver.press(*other_window, "?Close"));
  ASSERT_DRIVEN(driver.wait_thread_end(other));
}

// Notifications go from a window's thread to thread 1, played by the test, and from one window's
// thread to another's. They arrive with a code, a parameter and the sender's thread number.
TEST(Notifications, ReachThreadOneAndOtherThreadsWindows) {
  // The claim may already have been made in this process, so already being thread 1 is accepted as
  // well.
  ASSERT_TRUE(claim_thread_one() || current_thread() == 1);
  HeadlessDriver driver;
  // Atomic because the tree's thread is already running when the test thread stores the number.
  // The handlers that read it run only on presses made after the store.
  std::atomic<ThreadNumber> receiver{0};
  // Like the tree: tells thread 1 it opened; hides itself on ?Open telling
  // thread 1 which thread it started; shows itself again on event 99999.
  ThreadNumber tree = driver.start([&] {
    Window w(small_window("Tree"));
    Handler hide = [&](Window& win, const Event&) {
      // Hiding comes before notifying, so once the test holds the notification the window is
      // already hidden.
      win.hide_window();
      notify(1, 2, receiver.load());
    };
    Handler window_event = [&](Window& win, const Event& e) {
      if (e.kind == EventKind::kOpenWindow) {
        notify(1, 1, 0);
      } else if (e.kind == EventKind::kUser && e.number == 99999) {
        win.show_window();
      }
    };
    Handler ask_receiver = [&](Window&, const Event&) { notify(receiver.load(), 7, 42); };
    run_window(w, {{"?Open", hide}, {"", window_event}, {"?Ask", ask_receiver}});
  });
  receiver = driver.start([&] {
    Window w(small_window("Receiver"));
    run_window(w, {{"", [](Window& win, const Event& e) {
                      if (e.kind == EventKind::kNotify) {
                        // Shows code, parameter and sender joined by colons: code 7 with parameter
                        // 42 from thread 3 would read "7:42:3".
                        win.set_text(win.control("?Shown"), std::to_string(e.code) + ":" +
                                                                std::to_string(e.parameter) + ":" +
                                                                std::to_string(e.from_thread));
                      }
                    }}});
  });

  Driven<Notification> opened = driver.wait_notification();
  ASSERT_DRIVEN(opened);
  EXPECT_EQ(*opened, (Notification{1, 0, tree}));
  Driven<WindowId> tree_window = driver.wait_window(tree);
  ASSERT_DRIVEN(tree_window);
  Driven<WindowId> receiver_window = driver.wait_window(receiver);
  ASSERT_DRIVEN(receiver_window);

  ASSERT_DRIVEN(driver.press(*tree_window, "?Open"));
  Driven<Notification> hidden = driver.wait_notification();
  ASSERT_DRIVEN(hidden);
  EXPECT_EQ(*hidden, (Notification{2, receiver.load(), tree}));
  EXPECT_TRUE(driver.window(*tree_window)->state.hidden);
  DriveResult unseen = driver.press(*tree_window, "?Ask");
  ASSERT_FALSE(unseen.ok()) << "a user cannot reach a hidden window";
  EXPECT_NE(unseen.error().find("is hidden: a user cannot reach it"), std::string::npos)
      << unseen.error();

  // Posted straight to the window, since the driver refuses to act on a hidden one.
  ASSERT_TRUE(post(*tree_window, Event::user(99999)));
  // The event is handled on the tree's thread, not inside post(), so the test waits before reading
  // the state.
  ASSERT_DRIVEN(driver.wait_window(tree));
  EXPECT_FALSE(driver.window(*tree_window)->state.hidden);

  ASSERT_DRIVEN(driver.press(*tree_window, "?Ask"));
  // The press settles the tree's window, but the text is set on the receiver's thread, which needs
  // a wait of its own.
  ASSERT_DRIVEN(driver.wait_window(receiver));
  EXPECT_EQ(driver.control(*receiver_window, "?Shown")->text, "7:42:" + std::to_string(tree));

  ASSERT_TRUE(close_down_all(driver.timeout()));
  EXPECT_FALSE(thread_running(tree));
  EXPECT_FALSE(notify(tree, 1)) << "an ended thread takes no notifications";
}

// A thread that runs no event loop can still take notifications by waiting for them directly.
TEST(Notifications, WaitForAThreadWithoutAWindow) {
  std::promise<Notification> got;
  ThreadNumber listener = start(
      [&] {
        std::optional<Notification> n = receive_notification(std::chrono::seconds(10));
        // On a timeout a default notification is passed on, so the test fails on the comparison
        // instead of blocking forever on the future.
        got.set_value(n.value_or(Notification{}));
      },
      25000);
  ASSERT_NE(listener, 0);
  // This may run before the listener has begun to wait, so the notification has to be kept until
  // it does.
  ASSERT_TRUE(notify(listener, 5, -3));
  EXPECT_EQ(got.get_future().get(), (Notification{5, -3, current_thread()}));
  EXPECT_TRUE(wait_thread_end(listener, std::chrono::seconds(10)));
}

// A request of 25000 bytes must still give at least the floor, and steps registered for the
// thread's end must run in reverse order of registration.
TEST(ProcedureThreads, SmallStackRequestsGetTheFloorAndEndStepsRunLatestFirst) {
  std::promise<std::size_t> stack;
  Log log;
  ThreadNumber t = start(
      [&] {
        on_thread_end([&] { log.add("first registered"); });
        on_thread_end([&] { log.add("second registered"); });
        pthread_attr_t attributes;
        std::size_t bytes = 0;
        // Reads the running thread's real attributes, so the stack is measured from inside it. The
        // call fills in the attribute object, which is why it is destroyed afterwards.
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &bytes);
        pthread_attr_destroy(&attributes);
        stack.set_value(bytes);
      },
      25000);
  // Number 1 is reserved for the thread that claims it, so started threads count from 2.
  ASSERT_GE(t, 2);
  EXPECT_GE(stack.get_future().get(), stack_floor_bytes());
  // The stack size arrives before the end steps have run, so the future alone is not enough: the
  // log is read after the thread has ended.
  ASSERT_TRUE(wait_thread_end(t, std::chrono::seconds(10)));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"second registered", "first registered"}));
  // One byte over a multiple of the floor checks that the size is brought to whole pages.
  EXPECT_EQ(stack_bytes_for(4 * stack_floor_bytes() + 1) % page_bytes(), 0u);
}

// A window whose buttons ask for dialogs and show the answers.
void dialog_window() {
  Window w(small_window("Dialogos"));
  ControlId shown = w.control("?Shown");
  run_window(w, {{"?Ask",
                  [&](Window& win, const Event&) {
                    // Blocks this handler until the box is answered, so ?Shown changes only
                    // afterwards. Any answer but Yes is shown as "Cancel".
                    Button b = message_box(
                        "Define Seguridad en ZORVA| para el Procedimiento :", "ZORVA",
                        MessageIcon::kExclamation, kButtonYes | kButtonCancel, kButtonCancel);
                    win.set_text(shown, b == kButtonYes ? "Yes" : "Cancel");
                  }},
                 {"?Open",
                  [&](Window& win, const Event&) {
                    auto path = file_dialog("Buscar Documentos", "All Files|*.*",
                                            FileDialogFlags{.keep_directory = true});
                    // A dialog left without a choice gives no path, shown as "(nada)".
                    win.set_text(shown, path.value_or("(nada)"));
                  }},
                 {"?Entry", [&](Window&, const Event&) {
                    // Written before the box opens, so the text is on the clipboard even if the
                    // answer ends the application.
                    clipboard_write("SELECT 1");
                    stop_box("falla RSOS");
                  }}});
}

// Gives each test a fresh driver with the dialog window already open on its own thread, and closes
// down whatever is still running afterwards.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    thread = driver.start(dialog_window);
    Driven<WindowId> w = driver.wait_window(thread);
    ASSERT_TRUE(w.ok()) << w.error();
    window = *w;
  }
  void TearDown() override { close_down_all(driver.timeout()); }
  std::string shown() { return driver.control(window, "?Shown")->text; }

  HeadlessDriver driver;
  ThreadNumber thread = 0;
  WindowId window = 0;
};

// Answers queued beforehand are used up one per box, so the first press shows "Yes" and the second
// "Cancel", with none left over.
TEST_F(DriverTest, ScriptedAnswersAreTakenInOrder) {
  driver.answer_next_message(kButtonYes);
  driver.answer_next_message(kButtonCancel);
  ASSERT_DRIVEN(driver.press(window, "?Ask"));
  EXPECT_EQ(shown(), "Yes");
  ASSERT_DRIVEN(driver.press(window, "?Ask"));
  EXPECT_EQ(shown(), "Cancel");
  EXPECT_EQ(driver.unused_answers(), 0u);
  ASSERT_EQ(driver.messages().size(), 2u);
  EXPECT_EQ(driver.messages()[0].caption, "ZORVA");
  EXPECT_EQ(driver.messages()[0].default_button, kButtonCancel);

  driver.answer_next_file("/tmp/docs/informe.txt");
  ASSERT_DRIVEN(driver.press(window, "?Open"));
  EXPECT_EQ(shown(), "/tmp/docs/informe.txt");
  // An empty answer plays the user cancelling the dialog.
  driver.answer_next_file(std::nullopt);
  ASSERT_DRIVEN(driver.press(window, "?Open"));
  EXPECT_EQ(shown(), "(nada)");
}

// With no answer queued, the press fails because the handler is stuck in the box. The box stays
// open, and answering it lets the same handler finish and set ?Shown.
TEST_F(DriverTest, AnUnexpectedBoxFailsTheStepAndCanStillBeAnswered) {
  DriveResult step = driver.press(window, "?Ask");
  ASSERT_FALSE(step.ok());
  EXPECT_NE(step.error().find("unexpected message box"), std::string::npos) << step.error();
  EXPECT_NE(step.error().find("Define Seguridad en ZORVA"), std::string::npos) << step.error();
  EXPECT_NE(step.error().find("\"Dialogos\""), std::string::npos) << step.error();
  Driven<MessageBoxRequest> box = driver.wait_message_box();
  ASSERT_DRIVEN(box);
  EXPECT_EQ(box->buttons, kButtonYes | kButtonCancel);
  ASSERT_DRIVEN(driver.answer_message(kButtonYes));
  EXPECT_EQ(shown(), "Yes");

  ASSERT_FALSE(driver.press(window, "?Open").ok());
  Driven<FileDialogRequest> file = driver.wait_file_dialog();
  ASSERT_DRIVEN(file);
  // The filter string "All Files|*.*" is split at the bar into a name and a pattern.
  EXPECT_EQ(file->filters, (std::vector<FileFilter>{{"All Files", "*.*"}}));
  EXPECT_TRUE(file->flags.keep_directory);
  ASSERT_DRIVEN(driver.answer_file("/tmp/a.doc"));
  EXPECT_EQ(shown(), "/tmp/a.doc");
}

// The queued answer ends the application from inside the ?Entry handler, so the window's thread
// ends without any press on ?Close.
TEST_F(DriverTest, EndingTheApplicationFromAStopBoxClosesDownEveryWindow) {
  driver.answer_next_stop(StopChoice::kEndApplication);
  ASSERT_DRIVEN(driver.type(window, "?Entry", "x"));
  ASSERT_DRIVEN(driver.wait_thread_end(thread));
  EXPECT_EQ(driver.clipboard(), (std::vector<std::string>{"SELECT 1"}));
  EXPECT_EQ(driver.halted(), 1);
  // The driver still knows the window after its thread has gone, so its last state can be read.
  EXPECT_FALSE(driver.window(window)->open);
}

// An unanswered stop box is listed with the thread it holds up. Going on removes it from the list
// without halting the application, and a second answer is refused.
TEST_F(DriverTest, AStopBoxIsListedAsWaitingAndAnsweredByHand) {
  ASSERT_FALSE(driver.type(window, "?Entry", "x").ok());
  const std::vector<ShownDialog> waiting = driver.waiting();
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].thread, thread);
  Driven<StopBoxRequest> stop = driver.wait_stop_box();
  ASSERT_DRIVEN(stop);
  EXPECT_EQ(stop->text, "falla RSOS");
  ASSERT_DRIVEN(driver.answer_stop(StopChoice::kGoOn));
  EXPECT_TRUE(driver.waiting().empty());
  EXPECT_FALSE(driver.halted());
  EXPECT_FALSE(driver.answer_stop(StopChoice::kGoOn).ok()) << "none is left to answer";
}

// A negative level marks a collapsed row and its size gives the depth. A row is hidden when any of
// its ancestors is collapsed.
TEST(DriverRows, ARowIsReachableUnlessACollapsedRowAboveHidesIt) {
  auto rows = [](std::vector<int> levels) {
    std::vector<ListRow> made;
    for (int level : levels) {
      ListRow row;
      row.level = level;
      made.push_back(row);
    }
    return made;
  };
  // Rows count from 1, so 0 and numbers past the end are unreachable. In {1, -2, 3, 2}, row 3 lies
  // deeper than the collapsed row 2 and is hidden; row 4 is back at level 2, a sibling, and can be
  // reached.
  const struct {
    std::vector<int> levels;
    int row;
    bool reachable;
  } cases[] = {
      {{-1, 2, 2}, 1, true},
      {{-1, 2, 2}, 2, false},
      {{1, -2, 3, 2}, 3, false},
      {{1, -2, 3, 2}, 4, true},
      {{1, 2, -3, 4, 2}, 4, false},
      {{-1, -2, 3}, 3, false},
      {{1, 2, 3}, 3, true},
      {{1}, 0, false},
      {{1}, 2, false},
  };
  for (const auto& c : cases) {
    // Names the failing case by its levels and row, since all cases share one assertion.
    SCOPED_TRACE(::testing::PrintToString(c.levels) + " row " + std::to_string(c.row));
    EXPECT_EQ(row_reachable(rows(c.levels), c.row), c.reachable);
  }
}

TEST_F(DriverTest, WaitsThatTimeOutNameTheWindowAndWhatWasAwaited) {
  // These waits are meant to run out, so a short limit keeps the test quick.
  driver.set_timeout(std::chrono::milliseconds(200));
  EXPECT_FALSE(driver.press(window, "?Nothing").ok());
  DriveResult closed = driver.wait_closed(window);
  ASSERT_FALSE(closed.ok());
  EXPECT_NE(closed.error().find("\"Dialogos\""), std::string::npos) << closed.error();
  EXPECT_NE(closed.error().find("to close"), std::string::npos) << closed.error();
  Driven<Notification> none = driver.wait_notification();
  EXPECT_FALSE(none.ok());
  EXPECT_NE(none.error().find("no notification"), std::string::npos);
}

// The procedure loads its list three rows at a time and logs what the user's actions bring. The
// test checks both the rows shown and which actions reach the handler.
TEST(DriverLists, RowsHeadersKeysAndPageLoadedScrolling) {
  HeadlessDriver driver;
  Log log;
  ThreadNumber t = driver.start([&] {
    Window w(small_window("Lista"));
    ControlId list = w.control("?List");
    // Only registered keys reach the window as alert events; the unregistered one pressed later
    // leaves no log line.
    w.alert(key::kShiftMouseLeft);
    int first = 1;
    // Replaces the rows with the three starting at first: "fila 1" to "fila 3", then after a page
    // down "fila 4" to "fila 6". Because first is captured by reference, the scroll handler only
    // has to move it and load again.
    auto load = [&] {
      std::vector<ListRow> rows;
      for (int i = first; i < first + 3; ++i) {
        ListRow row;
        row.cells = {"fila " + std::to_string(i)};
        rows.push_back(row);
      }
      w.set_rows(list, rows);
    };
    load();
    run_window(
        w, {{"?List", [&](Window& win, const Event& e) {
               switch (e.kind) {
                 case EventKind::kScroll:
                   if (e.scroll == ScrollKind::kPageDown) {
                     first += 3;
                     load();
                   }
                   break;
                 case EventKind::kHeaderPressed:
                   log.add("header " + std::to_string(e.column));
                   break;
                 case EventKind::kAlertKey:
                   log.add("shift-click " + std::to_string(e.row) + "," + std::to_string(e.column));
                   break;
                 case EventKind::kNewSelection:
                   log.add("highlight " + std::to_string(win.selected_row(list)));
                   break;
                 case EventKind::kAccepted:
                   // Row numbers start at 1 and the vector at 0, so row 3 of the second page is
                   // index 2, "fila 6".
                   log.add("open " + win.rows(list)[win.selected_row(list) - 1].cells[0]);
                   break;
                 default:
                   break;
               }
             }}});
  });
  Driven<WindowId> w = driver.wait_window(t);
  ASSERT_DRIVEN(w);
  ASSERT_DRIVEN(driver.choose_row(*w, "?List", 2));
  ASSERT_DRIVEN(driver.scroll(*w, "?List", ScrollKind::kPageDown));
  EXPECT_EQ(driver.rows(*w, "?List")->front().cells[0], "fila 4");
  ASSERT_DRIVEN(driver.open_row(*w, "?List", 3));
  ASSERT_DRIVEN(driver.click_header(*w, "?List", 1));
  ASSERT_DRIVEN(driver.press_key(*w, key::kShiftMouseLeft, "?List", 1, 1));
  ASSERT_DRIVEN(driver.press_key(*w, key::kAltF11));  // not registered: dropped
  // The list holds three rows, so row 9 is refused and the selection stays at 3. The shift-click
  // on row 1 did not move it either.
  EXPECT_FALSE(driver.choose_row(*w, "?List", 9).ok());
  EXPECT_EQ(driver.control(*w, "?List")->selected_row, 3);
  ASSERT_DRIVEN(driver.press(*w, "?Close"));
  ASSERT_DRIVEN(driver.wait_thread_end(t));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"highlight 2", "open fila 6", "header 1",
                                                   "shift-click 1,1"}));
}

// Each kind of control is driven once, and the log shows the value its handler saw. The handlers
// filter by event kind where a step can bring other events that would add lines.
TEST(DriverControls, CheckBoxesDropListsTabsTreesAndSizeReachTheirVariables) {
  HeadlessDriver driver;
  Log log;
  ThreadNumber t = driver.start([&] {
    WindowDescription d;
    d.caption = "Controles";
    d.controls = {
        control(ControlKind::kSheet, "?Sheet"),
        control(ControlKind::kTab, "?Tab1").text("General").parent("?Sheet"),
        control(ControlKind::kTab, "?Tab2").text("Historia").parent("?Sheet"),
        control(ControlKind::kCheckBox, "?loc:exact").values("1", "0").parent("?Tab1"),
        control(ControlKind::kDropList, "?RSO:IDAPLICATIVO")
            .items("NR-Recursos Humanos Soporte|#NR|WEB -Web|#WEB")
            .parent("?Tab1"),
        control(ControlKind::kList, "?List1").format("88L(2)*ITQ'Nombre del Procedimiento'"),
    };
    Window w(d);
    std::uint8_t exact = 0;
    Text<12> application;
    w.bind(w.control("?loc:exact"), exact);
    w.bind(w.control("?RSO:IDAPLICATIVO"), application);
    ListRow root;
    root.cells = {"Sistema de Soporte"};
    // Starts collapsed, which hides the level 2 folder below it until the root is expanded.
    root.level = -1;
    ListRow folder;
    folder.cells = {"Registro"};
    folder.level = 2;
    w.set_rows(w.control("?List1"), {root, folder});
    run_window(
        w, {{"?loc:exact",
             [&](Window&, const Event& e) {
               if (e.kind == EventKind::kAccepted) {
                 // to_string widens the byte to a number, so this logs "1" and not a control
                 // character.
                 log.add("exact " + std::to_string(exact));
               }
             }},
            {"?RSO:IDAPLICATIVO",
             [&](Window&, const Event& e) {
               if (e.kind == EventKind::kAccepted) {
                 log.add("application " + application.str());
               }
             }},
            {"?Sheet",
             [&](Window& win, const Event&) {
               log.add("tab " + std::to_string(win.state(win.control("?Sheet")).selected_tab));
             }},
            {"?List1",
             [&](Window& win, const Event& e) {
               if (e.kind == EventKind::kExpanded) {
                 log.add("expanded to " + std::to_string(win.rows(win.control("?List1"))[0].level));
               }
             }},
            {"", [&](Window& win, const Event& e) {
               if (e.kind == EventKind::kSized) {
                 log.add("sized " + std::to_string(win.state().at.width));
               }
             }}});
  });
  Driven<WindowId> w = driver.wait_window(t);
  ASSERT_DRIVEN(w);
  ASSERT_DRIVEN(driver.check(*w, "?loc:exact", true));
  ASSERT_DRIVEN(driver.choose_item(*w, "?RSO:IDAPLICATIVO", "WEB -Web"));
  // This text is not among the items, so the choice is refused and adds no log line.
  EXPECT_FALSE(driver.choose_item(*w, "?RSO:IDAPLICATIVO", "FC-Financiero").ok());
  ASSERT_DRIVEN(driver.choose_tab(*w, "?Tab2"));
  DriveResult folded = driver.choose_row(*w, "?List1", 2);
  ASSERT_FALSE(folded.ok()) << "the folder lies in the collapsed root";
  EXPECT_NE(folded.error().find("lies in a collapsed branch"), std::string::npos) << folded.error();
  ASSERT_DRIVEN(driver.expand(*w, "?List1", 1));
  // Expanding turns -1 into 1: the depth stays and only the sign changes. The folder refused a
  // moment ago can now be chosen.
  EXPECT_EQ(driver.rows(*w, "?List1")->at(0).level, 1);
  ASSERT_DRIVEN(driver.choose_row(*w, "?List1", 2));
  ASSERT_DRIVEN(driver.focus(*w, "?List1"));
  // Focus holds a control number, and ?List1 is the sixth control described.
  EXPECT_EQ(driver.window(*w)->state.focus, 6);
  ASSERT_DRIVEN(driver.resize(*w, 300, 200));
  EXPECT_EQ(driver.control(*w, "?RSO:IDAPLICATIVO")->text, "WEB -Web");
  // This window has no ?Close button, so a close request is what ends its loop.
  ASSERT_DRIVEN(driver.close_window(*w));
  ASSERT_DRIVEN(driver.wait_thread_end(t));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"exact 1", "application WEB", "tab 2",
                                                   "expanded to 1", "sized 300"}));
}

}  // namespace
}  // namespace rt
