/*
 * Drives windows and dialogs without a real screen. A recording front end collects the messages
 * they deliver and answers message boxes from a queue, while the tests play the user through
 * post_input() and the program through post(); accept() then hands out the events that got
 * through. The fixture installs a front end before each test and removes it afterwards. An opened
 * window reports kOpenWindow first, so tests take that event before looking for others, and an
 * answer must be queued before the call that shows its box.
 */
#include "platform/runtime/window.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/front_end.h"
#include "platform/runtime/threads.h"

namespace rt {
namespace {

// A front end on the test's own thread: records every message and answers
// message boxes from a script at once.
class RecordingScreen : public FrontEnd {
 public:
  void deliver(FrontEndMessage message) override {
    std::lock_guard lock(mutex);
    // request points into message, so the reply has to be answered before message is moved into
    // the list below.
    if (auto* request = std::get_if<DialogRequested>(&message)) {
      // With no button queued the request is only recorded and stays unanswered here, so a test
      // that expects a box queues its button first.
      if (std::holds_alternative<MessageBoxRequest>(request->dialog) && !buttons.empty()) {
        request->reply.answer(buttons.front());
        buttons.pop_front();
      }
    }
    messages.push_back(std::move(message));
  }

  template <typename T>
  std::vector<T> all() {
    // The matches are copied while the lock is held, so the caller's list does not change when
    // more messages arrive.
    std::lock_guard lock(mutex);
    std::vector<T> found;
    for (const auto& m : messages) {
      if (const T* t = std::get_if<T>(&m)) {
        found.push_back(*t);
      }
    }
    return found;
  }

  std::vector<MessageBoxRequest> boxes() {
    std::vector<MessageBoxRequest> found;
    // The lock is taken inside all(); taking it here as well would deadlock, because std::mutex is
    // not recursive.
    for (const auto& r : all<DialogRequested>()) {
      if (const auto* box = std::get_if<MessageBoxRequest>(&r.dialog)) {
        found.push_back(*box);
      }
    }
    return found;
  }

  std::mutex mutex;
  std::vector<FrontEndMessage> messages;
  // Answers for the coming message boxes, used from the front, one for each box.
  std::deque<Button> buttons;
};

// Builds the same description on each call, so a test can compare what a window sent with a second
// form().
WindowDescription form() {
  WindowDescription d;
  d.caption = "Registro de Requerimientos";
  d.width = 385;
  d.height = 193;
  d.font = {"Arial", 8};
  // Two zones, which is why the window's status_texts has two entries and set_status_text(2, ...)
  // fills the last one.
  d.status_zones = {{100}, {0}};
  // The order matters: a control's id is its place in this list counted from 1, so state lists are
  // indexed with id - 1.
  d.controls = {
      control(ControlKind::kSheet, "?CurrentTab"),
      control(ControlKind::kTab, "?Tab:1").text("General").parent("?CurrentTab"),
      control(ControlKind::kTab, "?Tab:2").text("AdJuntos").parent("?CurrentTab"),
      control(ControlKind::kEntry, "?RSO:FECHACCIDENTE")
          .picture("@d6.")
          .tip("Fecha Accidente")
          .parent("?Tab:1"),
      control(ControlKind::kEntry, "?RSO:HORA").picture("@t4").parent("?Tab:1"),
      control(ControlKind::kEntry, "?RSO:IDTERCERO").picture("@s20"),
      control(ControlKind::kEntry, "?RSO:PRIORIDAD").picture("@n3"),
      control(ControlKind::kDropList, "?RSO:IDAPLICATIVO")
          .items("NR-Recursos Humanos Soporte|#NR|FC-Financiero Soporte|#FC|WEB -Web|#WEB"),
      control(ControlKind::kCheckBox, "?loc:exact").values("1", "0"),
      control(ControlKind::kList, "?List").format("56R(2)|M~Consecutivo~L@n14@").page_loaded(),
      control(ControlKind::kButton, "?OK").text("&Aceptar").default_button(),
  };
  return d;
}

// The size of level is the depth and its sign the state: -1 is a contracted row at depth 1, and 1
// is the same row expanded.
ListRow tree_row(std::string cell, int level) {
  ListRow row;
  row.cells = {std::move(cell)};
  row.level = level;
  return row;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new recorder for each test, so counts of messages and boxes start from zero.
    screen = std::make_shared<RecordingScreen>();
    set_front_end(screen);
  }
  void TearDown() override { set_front_end(nullptr); }

  // The next event, with the window's own accept().
  Event next(Window& w) {
    // A closed window returns no event. The test then fails here and goes on with a default Event.
    std::optional<Event> e = w.accept();
    EXPECT_TRUE(e.has_value());
    return e.value_or(Event{});
  }

  std::shared_ptr<RecordingScreen> screen;
};

TEST_F(WindowTest, OpensWithItsDescriptionAndStateThenReportsEachChange) {
  Window w(form());
  ControlId id = w.control("?RSO:IDTERCERO");
  w.set_text(id, "before open");
  EXPECT_TRUE(screen->all<WindowOpened>().empty()) << "nothing is shown before open()";

  w.open();
  auto opened = screen->all<WindowOpened>();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].window, w.id());
  EXPECT_EQ(opened[0].description, form());
  // Changes made before open() send nothing themselves; they travel in the state that comes with
  // WindowOpened.
  EXPECT_EQ(opened[0].controls.at(id - 1).text, "before open");
  EXPECT_EQ(opened[0].controls.at(w.control("?CurrentTab") - 1).selected_tab, 1);
  EXPECT_EQ(opened[0].state.at, (Rect{0, 0, 385, 193}));
  EXPECT_EQ(next(w).kind, EventKind::kOpenWindow);

  w.disable(id);
  w.disable(id);  // no change, no message
  w.set_status_text(2, "Insertando Incidentes/Accidentes");
  auto changes = screen->all<ControlChanged>();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].property, ControlProperty::kEnabled);
  EXPECT_FALSE(changes[0].state.enabled);
  auto window_changes = screen->all<WindowChanged>();
  ASSERT_EQ(window_changes.size(), 1u);
  // The message carries the whole window state, so the untouched first zone comes along as an
  // empty text.
  EXPECT_EQ(window_changes[0].state.status_texts,
            (std::vector<std::string>{"", "Insertando Incidentes/Accidentes"}));

  w.close();
  EXPECT_EQ(screen->all<WindowClosed>().size(), 1u);
  // After close() there is no event to wait for, so accept() returns empty instead of blocking; a
  // program's event loop can end on that.
  EXPECT_FALSE(w.accept().has_value());
}

TEST_F(WindowTest, BoundVariablesShowThroughTheirPicturesAndReadBack) {
  Window w(form());
  Date date = *Date::from_ymd(2026, 3, 9);
  ClockTime time = *ClockTime::from_hms(7, 5, 0);
  Text<20> client = "PRO-1";
  std::int32_t priority = 2;
  Text<3> application = "FC";
  std::uint8_t exact = 1;
  // bind() ties the control to the variable itself: display() reads from it and update() writes to
  // it, so the variable has to live as long as the window uses it.
  w.bind(w.control("?RSO:FECHACCIDENTE"), date);
  w.bind(w.control("?RSO:HORA"), time);
  w.bind(w.control("?RSO:IDTERCERO"), client);
  w.bind(w.control("?RSO:PRIORIDAD"), priority);
  w.bind(w.control("?RSO:IDAPLICATIVO"), application);
  w.bind(w.control("?loc:exact"), exact);
  w.display();
  EXPECT_EQ(w.text(w.control("?RSO:FECHACCIDENTE")), "9.3.2026") << "@d6. fills no zeros";
  EXPECT_EQ(w.text(w.control("?RSO:IDTERCERO")), "PRO-1");
  EXPECT_EQ(w.text(w.control("?RSO:PRIORIDAD")), "2");
  // Choices count from 1. The variable holds the stored value FC, which belongs to the second
  // item, while the control's text is that item's visible text.
  EXPECT_EQ(w.state(w.control("?RSO:IDAPLICATIVO")).choice, 2);
  EXPECT_EQ(w.text(w.control("?RSO:IDAPLICATIVO")), "FC-Financiero Soporte");
  EXPECT_TRUE(w.state(w.control("?loc:exact")).checked);

  w.set_text(w.control("?RSO:FECHACCIDENTE"), "28.02.2024");
  w.set_text(w.control("?RSO:PRIORIDAD"), "7");
  // Takes the stored value and not the visible text "WEB -Web"; the same value goes into the
  // variable on update().
  w.set_value(w.control("?RSO:IDAPLICATIVO"), "WEB");
  w.set_checked(w.control("?loc:exact"), false);
  EXPECT_TRUE(w.update());
  EXPECT_EQ(date, *Date::from_ymd(2024, 2, 28));
  EXPECT_EQ(priority, 7);
  EXPECT_EQ(application, "WEB");
  // An unchecked box writes the second of the two texts given to values(), here "0".
  EXPECT_EQ(exact, 0);
}

TEST_F(WindowTest, InputThatDoesNotParseIsRefusedAtTheControl) {
  struct Case {
    const char* control;
    const char* typed;
  };
  const std::vector<Case> cases = {
      {"?RSO:FECHACCIDENTE", "31.02.2024"},
      {"?RSO:HORA", "25:00"},
      {"?RSO:PRIORIDAD", "1a"},
      {"?RSO:IDTERCERO", "ÁÉÍÓÚáéíóúñÑüÜ1234567"},  // 21 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    Window w(form());
    Date date = *Date::from_ymd(2026, 1, 2);
    ClockTime time = *ClockTime::from_hms(8, 0, 0);
    std::int32_t priority = 4;
    Text<20> client = "PRO-1";
    w.bind(w.control("?RSO:FECHACCIDENTE"), date);
    w.bind(w.control("?RSO:HORA"), time);
    w.bind(w.control("?RSO:PRIORIDAD"), priority);
    w.bind(w.control("?RSO:IDTERCERO"), client);
    w.display();
    w.open();
    ASSERT_EQ(next(w).kind, EventKind::kOpenWindow);
    // The window and variables are new for each case but the screen is shared by them, so boxes
    // are counted from here.
    std::size_t boxes_before = screen->boxes().size();

    ControlId id = w.control(c.control);
    ControlId ok = w.control("?OK");
    // The box is shown while next() is still running, so its answer must already be waiting.
    screen->buttons.push_back(kButtonOk);
    // The order a user would cause: typing into the entry, leaving it, then clicking the button.
    post_input(w.id(), ScreenEdit{id, ScreenEdit::What::kText, c.typed, 0});
    post_input(w.id(), Event::accepted(id));
    post_input(w.id(), Event::accepted(ok));
    w.post(Event::user(7));
    // The refused accept never reaches the program, nor the click given
    // before the user saw the refusal; a program's event still does.
    EXPECT_EQ(next(w), Event::user(7));
    auto boxes = screen->boxes();
    ASSERT_EQ(boxes.size(), boxes_before + 1);
    EXPECT_EQ(boxes.back().icon, MessageIcon::kExclamation);
    EXPECT_FALSE(boxes.back().text.empty());
    EXPECT_EQ(w.focus(), id);
    EXPECT_EQ(w.text(id), c.typed) << "the typed text stays for the user to correct";
    // One bad entry must not disturb the others either, so the four variables are compared with
    // their starting values in each case.
    EXPECT_EQ(date, *Date::from_ymd(2026, 1, 2));
    EXPECT_EQ(time, *ClockTime::from_hms(8, 0, 0));
    EXPECT_EQ(priority, 4);
    EXPECT_EQ(client, "PRO-1");
    // update() of the whole window refuses it too, and asks again.
    screen->buttons.push_back(kButtonOk);
    EXPECT_FALSE(w.update());
    EXPECT_EQ(screen->boxes().size(), boxes_before + 2);
  }
}

TEST_F(WindowTest, ValueTooLargeForItsVariableIsRefused) {
  WindowDescription d;
  d.controls = {control(ControlKind::kEntry, "?B").picture("@n3")};
  Window w(d);
  // 300 has three characters and so satisfies @n3, but a uint8_t ends at 255: this refusal comes
  // from the variable's range and not from the picture.
  std::uint8_t byte = 9;
  w.bind(1, byte);
  w.set_text(1, "300");
  screen->buttons.push_back(kButtonOk);
  EXPECT_FALSE(w.update(1));
  EXPECT_EQ(byte, 9);
}

// Entries narrower than their variables, as the desk's forms have them: a
// support-type code of 12 under @s6, a document of 1999 under @s255, a time
// with hundredths under @t4, a response number under @s3.
WindowDescription narrow_entries() {
  WindowDescription d;
  d.caption = "Registro";
  d.controls = {
      control(ControlKind::kEntry, "?Code").picture("@s6"),
      control(ControlKind::kEntry, "?Document").picture("@s255"),
      control(ControlKind::kEntry, "?Time").picture("@t4"),
      control(ControlKind::kEntry, "?Number").picture("@s3"),
      control(ControlKind::kEntry, "?Date").picture("@d6."),
      control(ControlKind::kButton, "?OK").text("&Aceptar"),
  };
  return d;
}

// The starting values do not fit their pictures, apart from the date: 11 characters under @s6, 300
// under @s255, hidden hundredths under @t4 and four digits under @s3. A write-back of the
// picture's text would damage them. An unbound second instance serves as the copy to compare with.
struct NarrowVariables {
  Text<12> code = "INSTALACION";
  Text<1999> document = std::string(300, 'd');
  ClockTime time = *ClockTime::from_hms(9, 30, 5, 42);  // hundredths the picture hides
  std::int32_t number = 1234;
  Date date = *Date::from_ymd(2024, 3, 5);

  // update() writes through to these members, so the object must stay in place while the window
  // uses them.
  void bind(Window& w) {
    w.bind(w.control("?Code"), code);
    w.bind(w.control("?Document"), document);
    w.bind(w.control("?Time"), time);
    w.bind(w.control("?Number"), number);
    w.bind(w.control("?Date"), date);
  }
};

TEST_F(WindowTest, AControlNobodyEditedLeavesItsVariableExactlyAsItWas) {
  Window w(narrow_entries());
  NarrowVariables v;
  const NarrowVariables before;
  v.bind(w);
  w.display();
  w.open();
  ASSERT_EQ(next(w).kind, EventKind::kOpenWindow);
  // The user edits only the date; every other variable stays whole.
  const ControlId date = w.control("?Date");
  post_input(w.id(), ScreenEdit{date, ScreenEdit::What::kText, "6.3.2024", 0});
  post_input(w.id(), Event::accepted(w.control("?OK")));
  EXPECT_EQ(next(w), Event::accepted(w.control("?OK")));
  // Takes back just the controls edited since they were last taken. Reading the time from its text
  // 9:30:05, for instance, would lose the 42 hundredths.
  EXPECT_TRUE(w.update());
  EXPECT_EQ(v.date, *Date::from_ymd(2024, 3, 6));
  EXPECT_EQ(v.code, before.code);
  EXPECT_EQ(v.document, before.document);
  EXPECT_EQ(v.time, before.time);
  EXPECT_EQ(v.number, before.number);
  // Once taken, the date is not taken again: a second update changes nothing.
  v.date = *Date::from_ymd(2030, 1, 1);
  // The entry still shows 6.3.2024, so taking it again would overwrite the new date.
  EXPECT_TRUE(w.update());
  EXPECT_EQ(v.date, *Date::from_ymd(2030, 1, 1));
}

TEST_F(WindowTest, AnEntryShowsAndTakesEveryValueItsVariableHoldsWhole) {
  struct Case {
    const char* control;
    std::string typed;
    int max_chars;  // what the front end lets the user type
    bool taken;
  };
  // A variable wider than its picture sets the limit: 12 from Text<12> over @s6, and 1999 from
  // Text<1999> over @s255. A 32-bit integer gets 11, the length of -2147483648. The texts sit at
  // the limit or one past it.
  const std::vector<Case> cases = {
      {"?Code", "SOPORTEREMOT", 12, true},
      {"?Code", "SOPORTEREMOTO", 12, false},  // 13: more than the variable holds
      {"?Document", std::string(1999, 'x'), 1999, true},
      {"?Document", std::string(2000, 'x'), 1999, false},
      {"?Number", "1000", 11, true},
      {"?Number", "-2147483648", 11, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " <- " + std::to_string(c.typed.size()) + " chars");
    Window w(narrow_entries());
    NarrowVariables v;
    v.bind(w);
    w.display();
    EXPECT_EQ(w.text(w.control("?Code")), "INSTALACION");
    EXPECT_EQ(w.text(w.control("?Document")), std::string(300, 'd'));
    EXPECT_EQ(w.text(w.control("?Number")), "1234");
    const ControlId id = w.control(c.control);
    EXPECT_EQ(w.state(id).max_chars, c.max_chars);
    // Text set by the program counts as an edit, so update() takes it as it would take typed
    // input.
    w.set_text(id, c.typed);
    // Queued for refusals only; a button left over would answer the box of a later case.
    if (!c.taken) {
      screen->buttons.push_back(kButtonOk);
    }
    EXPECT_EQ(w.update(id), c.taken);
    if (c.taken) {
      EXPECT_EQ(w.text(id), c.typed) << "shown again whole";
    }
  }
  // Unbound, the entry is back to its picture's width.
  Window w(narrow_entries());
  NarrowVariables v;
  v.bind(w);
  w.unbind(w.control("?Code"));
  EXPECT_EQ(w.state(w.control("?Code")).max_chars, 6);
}

// The click that left a refused entry is dropped with the refusal; text the
// user had typed into another entry meanwhile is kept and taken later.
TEST_F(WindowTest, ARefusalDropsTheEventsBehindItButNotWhatWasTyped) {
  Window w(narrow_entries());
  NarrowVariables v;
  v.bind(w);
  w.display();
  w.open();
  ASSERT_EQ(next(w).kind, EventKind::kOpenWindow);
  const ControlId date = w.control("?Date");
  const ControlId code = w.control("?Code");
  const ControlId ok = w.control("?OK");
  screen->buttons.push_back(kButtonOk);
  // The first accept is the one refused. The edits and accepts behind it are already queued when
  // the box appears, so one call to next() has to sort out the whole lot.
  post_input(w.id(), ScreenEdit{date, ScreenEdit::What::kText, "31.02.2024", 0});
  post_input(w.id(), Event::accepted(date));
  post_input(w.id(), ScreenEdit{code, ScreenEdit::What::kFocus, {}, 0});
  post_input(w.id(), ScreenEdit{code, ScreenEdit::What::kText, "SOPORTEREMOT", 0});
  post_input(w.id(), Event::accepted(code));
  post_input(w.id(), Event::accepted(ok));
  w.post(Event::user(7));
  EXPECT_EQ(next(w), Event::user(7));
  // Dropped accepts are not checked against their entries, so there is a single box and one queued
  // button is enough.
  EXPECT_EQ(screen->boxes().size(), 1u);
  EXPECT_EQ(w.focus(), date) << "the focus stays on the refused entry";
  EXPECT_EQ(w.text(code), "SOPORTEREMOT");
  EXPECT_EQ(v.code, "INSTALACION") << "its accept was dropped";
  // The date must be corrected first, or update() would refuse it again. 2024 is a leap year, so
  // the 29th exists.
  w.set_text(date, "29.02.2024");
  EXPECT_TRUE(w.update());
  EXPECT_EQ(v.code, "SOPORTEREMOT") << "what was typed is taken at the next update";
  EXPECT_EQ(v.date, *Date::from_ymd(2024, 2, 29));
}

TEST_F(WindowTest, ARefusalSaysWhatTheEntryExpects) {
  struct Case {
    const char* control;
    const char* typed;
    const char* message_part;
  };
  // ?Number has a text picture, but its variable is an integer, so letters are refused.
  // 99999999999 has 11 characters, as many as the entry admits, and fails on the range instead.
  const std::vector<Case> cases = {
      {"?Number", "abc", "\"abc\" no es un número"},
      {"?Number", "12a", "no es un número"},
      {"?Number", "99999999999", "no cabe en el campo: admite de -2147483648 a 2147483647"},
      {"?Date", "31.02.2024", "dd.mm.aaaa"},
      {"?Date", "mañana", "dd.mm.aaaa"},
      {"?Time", "25:00", "hh:mm:ss"},
      {"?Code", "SOPORTEREMOTO", "como máximo 12 caracteres"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " <- " + c.typed);
    Window w(narrow_entries());
    NarrowVariables v;
    const NarrowVariables before;
    v.bind(w);
    w.display();
    const std::size_t boxes_before = screen->boxes().size();
    w.set_text(w.control(c.control), c.typed);
    screen->buttons.push_back(kButtonOk);
    EXPECT_FALSE(w.update());
    const auto boxes = screen->boxes();
    ASSERT_EQ(boxes.size(), boxes_before + 1);
    EXPECT_NE(boxes.back().text.find(c.message_part), std::string::npos) << boxes.back().text;
    // The message has to give the specific reason, not this general wording.
    EXPECT_EQ(boxes.back().text.find("El valor no cabe"), std::string::npos);
    EXPECT_EQ(w.focus(), w.control(c.control));
    EXPECT_EQ(v.number, before.number);
    EXPECT_EQ(v.date, before.date);
    EXPECT_EQ(v.time, before.time);
    EXPECT_EQ(v.code, before.code);
  }
}

TEST_F(WindowTest, UserInputReachesOnlyShownEnabledControlsAndRegisteredKeys) {
  Window w(form());
  ControlId ok = w.control("?OK");
  ControlId list = w.control("?List");
  // Keys registered before open() go out with the opening state, in the order they were
  // registered.
  w.alert(key::kAltF12);
  w.alert(key::kShiftMouseLeft);
  w.open();
  ASSERT_EQ(next(w).kind, EventKind::kOpenWindow);
  w.disable(ok);
  post_input(w.id(), Event::accepted(ok));             // disabled: dropped
  post_input(w.id(), Event::alert_key(key::kAltF11));  // not registered
  post_input(w.id(), Event::alert_key(key::kShiftMouseLeft, list, 1, 3));
  w.post(Event::accepted(ok));  // the program may raise events on any control
  // The disabled button's click and the unregistered key were posted earlier, so getting the mouse
  // key first shows that both were dropped.
  Event mouse = next(w);
  EXPECT_EQ(mouse, Event::alert_key(key::kShiftMouseLeft, list, 1, 3));
  EXPECT_EQ(next(w), Event::accepted(ok));
  EXPECT_EQ(screen->all<WindowOpened>().back().state.alert_keys,
            (std::vector<KeyCode>{key::kAltF12, key::kShiftMouseLeft}));
  EXPECT_EQ(key::kFieldHistory, 734);
}

TEST_F(WindowTest, ListRowsSelectionTreeLevelsAndPageEvents) {
  Window w(form());
  ControlId list = w.control("?List");
  ASSERT_NE(w.list_format(list), nullptr);
  EXPECT_EQ(w.list_format(list)->columns.at(0).header, "Consecutivo");
  w.open();
  ASSERT_EQ(next(w).kind, EventKind::kOpenWindow);
  std::vector<ListRow> rows = {tree_row("1", -1), tree_row("2", 2), tree_row("3", 2)};
  w.set_rows(list, rows);
  w.select_row(list, 3);
  // Row 3 is selected and only two rows remain, so the selection has to move to 2; rows count from
  // 1.
  w.set_rows(list, {rows[0], rows[1]});
  EXPECT_EQ(w.selected_row(list), 2) << "a selection past the rows moves to the last row";
  auto replaced = screen->all<ListRowsReplaced>();
  ASSERT_EQ(replaced.size(), 2u);
  EXPECT_EQ(replaced.back().rows.size(), 2u);
  // The message that replaces the rows already carries the corrected selection.
  EXPECT_EQ(replaced.back().selected_row, 2);

  post_input(w.id(), Event::expanded(list, 1));
  EXPECT_EQ(next(w), Event::expanded(list, 1));
  // By the time next() returns, the row's level has changed sign: expanding turns -1 into 1, and
  // contracting turns it back.
  EXPECT_EQ(w.rows(list)[0].level, 1);
  post_input(w.id(), Event::contracted(list, 1));
  EXPECT_EQ(next(w).kind, EventKind::kContracted);
  EXPECT_EQ(w.rows(list)[0].level, -1);

  for (ScrollKind s : {ScrollKind::kDown, ScrollKind::kPageDown, ScrollKind::kBottom,
                       ScrollKind::kUp, ScrollKind::kPageUp, ScrollKind::kTop}) {
    // The six are posted before one is read, so the test also shows that they are neither merged
    // nor reordered.
    post_input(w.id(), Event::scrolled(list, s));
  }
  for (ScrollKind s : {ScrollKind::kDown, ScrollKind::kPageDown, ScrollKind::kBottom,
                       ScrollKind::kUp, ScrollKind::kPageUp, ScrollKind::kTop}) {
    EXPECT_EQ(next(w), Event::scrolled(list, s));
  }
  // A change of selection gives the program no event of its own: next() returns the header press,
  // and the new row is in place by then.
  post_input(w.id(), ScreenEdit{list, ScreenEdit::What::kSelectedRow, {}, 1});
  post_input(w.id(), Event::header_pressed(list, 1));
  EXPECT_EQ(next(w), Event::header_pressed(list, 1));
  EXPECT_EQ(w.selected_row(list), 1);
}

TEST_F(WindowTest, ListsTakeASortMarkAndRightClicksOnTheirRows) {
  Window w(form());
  ControlId list = w.control("?List");
  ControlId ok = w.control("?OK");
  w.open();
  ASSERT_EQ(next(w).kind, EventKind::kOpenWindow);
  w.set_rows(list, {tree_row("1", 1), tree_row("2", 1)});

  w.set_sort_indicator(list, {1, true});
  w.set_sort_indicator(list, {1, true});  // unchanged: nothing sent
  w.set_sort_indicator(ok, {1, false});   // not a list: ignored
  // A negative column is no valid mark and resets the list to the default SortIndicator, which is
  // sent as a change.
  w.set_sort_indicator(list, {-3, true});
  EXPECT_EQ(w.sort_indicator(list), SortIndicator{});
  EXPECT_EQ(w.sort_indicator(ok), SortIndicator{});
  auto changes = screen->all<ControlChanged>();
  // Four calls give two messages: the repeated mark and the one on the button send nothing.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].property, ControlProperty::kSortIndicator);
  EXPECT_EQ(changes[0].control, list);
  EXPECT_EQ(changes[0].state.sort, (SortIndicator{1, true}));
  EXPECT_EQ(changes[1].state.sort, SortIndicator{});

  // Only right-clicks on a list, on a row or below its rows, come through.
  post_input(w.id(), Event::context_menu(list, 3));
  post_input(w.id(), Event::context_menu(ok, 1));
  post_input(w.id(), Event::context_menu(list, 2));
  post_input(w.id(), Event::context_menu(list, 0));
  // The list has two rows, so the click on row 3 is dropped along with the one on the button. Row
  // 0 stands for the space below the rows and comes through.
  EXPECT_EQ(next(w), Event::context_menu(list, 2));
  EXPECT_EQ(next(w), Event::context_menu(list, 0));
}

TEST_F(WindowTest, SelectingATabShowsItInItsSheetAndSizingIsKept) {
  Window w(form());
  w.open();
  ASSERT_EQ(next(w).kind, EventKind::kOpenWindow);
  // On a tab, select() changes the selected_tab of the parent sheet; on an entry, as below, it
  // moves the focus.
  w.select(w.control("?Tab:2"));
  EXPECT_EQ(w.state(w.control("?CurrentTab")).selected_tab, 2);
  w.select(w.control("?RSO:HORA"));
  EXPECT_EQ(w.focus(), w.control("?RSO:HORA"));
  post_input(w.id(), Event::sized(300, 200));
  EXPECT_EQ(next(w), Event::sized(300, 200));
  // The size the user gave is kept in the window's state, in place of the 385 by 193 from the
  // description.
  EXPECT_EQ(w.state().at.width, 300);
  EXPECT_EQ(w.state().at.height, 200);
}

TEST_F(WindowTest, AWindowThatCalledAnotherTakesNoUserInputUntilItReturns) {
  Window browse(form());
  browse.open();
  ASSERT_EQ(next(browse).kind, EventKind::kOpenWindow);
  ControlId ok = browse.control("?OK");
  {
    // The inner scope ends the lookup before browse is looked at again. Opening a second window on
    // the same thread makes the first its caller and disables it.
    Window lookup(form());
    lookup.open();
    EXPECT_EQ(activity(browse.id()), Activity::kCalledAnother);
    EXPECT_TRUE(browse.state().disabled);
    EXPECT_EQ(screen->all<WindowOpened>().back().caller, browse.id());
    EXPECT_EQ(top_window(current_thread()), lookup.id());
    // Input is dropped when it arrives for the disabled window, not held back, so this click does
    // not turn up after the lookup closes.
    post_input(browse.id(), Event::accepted(ok));  // dropped
    post(browse.id(), Event::user(99999));         // kept
    post_input(lookup.id(), Event::accepted(ok));
    ASSERT_EQ(next(lookup).kind, EventKind::kOpenWindow);
    EXPECT_EQ(next(lookup), Event::accepted(ok));
    lookup.close();
  }
  EXPECT_FALSE(browse.state().disabled);
  auto disabled = screen->all<WindowChanged>();
  // One message disables the caller and one enables it again; nothing else changed a window's
  // state in between.
  ASSERT_EQ(disabled.size(), 2u);
  EXPECT_TRUE(disabled[0].state.disabled);
  EXPECT_FALSE(disabled[1].state.disabled);
  post_input(browse.id(), Event::accepted(ok));
  // The program's event waited in the caller's queue during the lookup, so it comes before the
  // click posted after it.
  EXPECT_EQ(next(browse), Event::user(99999));
  EXPECT_EQ(next(browse), Event::accepted(ok));
}

TEST(Dialogs, LinesFiltersAndSafeAnswersWithoutAFrontEnd) {
  // Both | and a line break start a new line. Blanks after the break are kept, and two breaks in a
  // row leave an empty line between them.
  EXPECT_EQ(message_lines("Define Seguridad en ZORVA| para el Procedimiento :| ? zorva:BrwRSO"),
            (std::vector<std::string>{"Define Seguridad en ZORVA",
                                      " para el Procedimiento :", " ? zorva:BrwRSO"}));
  EXPECT_EQ(message_lines("'x' not found.\r\n\r\nContinue search from beginning?"),
            (std::vector<std::string>{"'x' not found.", "", "Continue search from beginning?"}));
  EXPECT_EQ(parse_file_filters("All Files|*.*"), (std::vector<FileFilter>{{"All Files", "*.*"}}));
  EXPECT_EQ(parse_file_filters("Textos|*.txt;*.doc|Todo"),
            (std::vector<FileFilter>{{"Textos", "*.txt;*.doc"}, {"Todo", "*.*"}}));

  // With nobody to ask, the calls must return at once: the default button when one is named and
  // Yes for the Yes and No box without one, no file from the file dialog, and 0 for no menu
  // choice.
  set_front_end(nullptr);
  EXPECT_EQ(
      message_box("?", "c", MessageIcon::kQuestion, kButtonYes | kButtonCancel, kButtonCancel),
      kButtonCancel);
  EXPECT_EQ(message_box("?", "c", MessageIcon::kQuestion, kButtonYes | kButtonNo), kButtonYes);
  EXPECT_EQ(stop_box("falla"), StopChoice::kGoOn);
  EXPECT_FALSE(file_dialog("Buscar Documentos", "All Files|*.*").has_value());
  EXPECT_EQ(popup_menu({{{"&Insertar", true}}}), 0);
}

// A front end that drops every request: the waiting thread must wake.
class DroppingScreen : public FrontEnd {
 public:
  // The message is taken by value, so it and the reply inside it are destroyed on return without
  // an answer; that alone must release the waiting caller.
  void deliver(FrontEndMessage) override {}
};

// A front end that answers every popup menu with one item number.
class MenuScreen : public FrontEnd {
 public:
  explicit MenuScreen(int item) : item_(item) {}
  void deliver(FrontEndMessage message) override {
    // The answer is a MenuChoice whatever kind of dialog is asked for, so this screen suits only
    // tests that show popup menus.
    if (auto* request = std::get_if<DialogRequested>(&message)) {
      request->reply.answer(MenuChoice{item_});
    }
  }

 private:
  int item_;
};

TEST(Dialogs, APopupMenuGivesOnlyAnEnabledItemItOffers) {
  const PopupMenuRequest menu{{{"&Insertar", true}, {"&Cambiar", true}, {"&Borrar", false}}};
  // Pairs of the number answered and the choice expected. Items count from 1: 3 is the disabled
  // &Borrar, 4 lies past the end, and 0 and -1 name no item, so those four give 0.
  const std::pair<int, int> answers[] = {{2, 2}, {1, 1}, {3, 0}, {4, 0}, {0, 0}, {-1, 0}};
  for (const auto& [answered, chosen] : answers) {
    SCOPED_TRACE(answered);
    set_front_end(std::make_shared<MenuScreen>(answered));
    EXPECT_EQ(popup_menu(menu), chosen);
  }
  // These tests do not use the fixture, so they take their front end down themselves.
  set_front_end(nullptr);
}

TEST(Dialogs, ADroppedRequestWakesTheWaiterWithTheSafeAnswer) {
  set_front_end(std::make_shared<DroppingScreen>());
  // The named default, No, must come back, and not the Yes that a box without a default gives.
  EXPECT_EQ(message_box("?", "c", MessageIcon::kQuestion, kButtonYes | kButtonNo, kButtonNo),
            kButtonNo);
  EXPECT_FALSE(file_dialog("Adjunto", "All Files|*.*").has_value());
  EXPECT_EQ(popup_menu({{{"&Insertar", true}}}), 0);
  set_front_end(nullptr);
}

}  // namespace
}  // namespace rt
