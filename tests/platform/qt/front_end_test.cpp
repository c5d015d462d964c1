/*
 * Drives a sample window from both sides: steps on its own thread change it and the widgets are
 * checked, and input given to the widgets is checked by the events that reach that thread. The
 * FrontEnd fixture holds the setup and the window's thread; a test that needs another description
 * replaces that thread and waits for its view again. settle() is where the two threads meet: after
 * a change, before widgets are read, and before a check that an event did not arrive. Rows,
 * columns and choices count from 1 in the window and from 0 in the widgets.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "platform/qt/list_view.h"
#include "platform/qt/qt_front_end.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/text.h"
#include "tests/platform/qt/window_thread.h"

namespace {

using qtfe_test::WindowThread;
using rt::ControlKind;

rt::ControlDescription control(const char* use_name, ControlKind kind, rt::Rect at,
                               const char* text = "") {
  rt::ControlDescription d;
  d.use_name = use_name;
  d.kind = kind;
  d.at = at;
  d.text = text;
  return d;
}

// Ids of the sample window's controls: their positions in the description.
enum Id : rt::ControlId {
  // Starts at 1, so control `id` stands at w.controls[id - 1]. A control added to sample_window()
  // needs its name at the same place here, or the ones after it will point at their neighbours.
  kSheet = 1,
  kTab,
  kPrompt,
  kEntry,
  kInsert,
  kDisplay,
  kCheck,
  kDrop,
  kList,
  kGroup,
  kNotes,
  kClose,
  kOtherTab,
  kOther,
};

rt::WindowDescription sample_window() {
  rt::WindowDescription w;
  w.caption = "Muestra";
  w.width = 233;
  w.height = 200;
  w.font = {"MS Sans Serif", 8};
  w.status_zones = {{80}, {0}};
  w.controls = {
      control("?Sheet1", ControlKind::kSheet, {4, 4, 225, 120}),
      control("?Tab1", ControlKind::kTab, {}, "General"),
      control("?LOC:FIND:Prompt", ControlKind::kPrompt, {10, 24, 40, 10}, "&Buscar :"),
      control("?LOC:FIND", ControlKind::kEntry, {52, 24, 100, 10}),
      control("?Insert", ControlKind::kButton, {160, 22, 60, 14}, "&Insertar"),
      control("?PRO:RAZONSOCIAL", ControlKind::kString, {10, 40, 200, 10}),
      control("?loc:exact", ControlKind::kCheckBox, {10, 54, 80, 10}, "Exactamente"),
      control("?RSO:IDAPLICATIVO", ControlKind::kDropList, {100, 54, 80, 40}),
      control("?List1", ControlKind::kList, {10, 68, 210, 50}),
      control("?GROUP3", ControlKind::kGroup, {4, 128, 225, 50}, "Respuestas"),
      control("?Notes", ControlKind::kTextBox, {10, 140, 210, 30}),
      control("?Close", ControlKind::kButton, {180, 182, 45, 14}, "Salir"),
      control("?Tab2", ControlKind::kTab, {}, "Otros"),
      control("?Otro", ControlKind::kString, {10, 24, 100, 10}, "en otra pestaña"),
  };
  // Parents are given by use name: both tabs belong to the sheet, and the controls below to a tab.
  // The group and the Close button have no parent and so stay on screen whichever tab is shown.
  w.controls[kOtherTab - 1].parent = "?Sheet1";
  w.controls[kOther - 1].parent = "?Tab2";
  for (auto id : {kPrompt, kEntry, kInsert, kDisplay, kCheck, kDrop, kList}) {
    w.controls[id - 1].parent = "?Tab1";
  }
  w.controls[kTab - 1].parent = "?Sheet1";
  w.controls[kNotes - 1].parent = "?GROUP3";
  // Limits the line edit to 20 characters for as long as no variable is bound to the entry.
  w.controls[kEntry - 1].picture = "@s20";
  w.controls[kEntry - 1].tip = "Buscar";
  w.controls[kEntry - 1].message = "Código Accidente";
  w.controls[kInsert - 1].icon = "A.ICO";
  w.controls[kClose - 1].icon = "Exits.ico";
  // Two items, not four: the pieces that begin with '#' go with the caption before them and are
  // not listed.
  w.controls[kDrop - 1].items = "Soporte|#SOP|Desarrollo|#DES";
  w.controls[kCheck - 1].true_value = "1";
  w.controls[kCheck - 1].false_value = "0";
  // Two columns, 40 and 80 dialog units wide, with the headings "Número" and "Nombre".
  w.controls[kList - 1].format = "40R(2)|M~Número~@n4@80L(2)|M~Nombre~@s20@";
  return w;
}

std::vector<rt::ListRow> sample_rows(int count) {
  std::vector<rt::ListRow> rows;
  // Counts from 1, so the text of a row tells the number by which the window knows it.
  for (int i = 1; i <= count; ++i) {
    rt::ListRow row;
    row.cells = {std::to_string(i), "Fila " + std::to_string(i)};
    rows.push_back(row);
  }
  return rows;
}

class FrontEnd : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<WindowThread>(sample_window());
    ASSERT_TRUE(window->wait_open());
    // The view is looked up on the screen and is null until it has been made there, so it is
    // waited for besides the window's own opening.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view() != nullptr; }, 5000));
    // Focus and key handling depend on the active window, so the view is activated before a test
    // types into it.
    view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
  }
  // Ends the window's thread while the setup, and the screen with it, is still there.
  void TearDown() override { window.reset(); }

  // Looked up anew at each call, because some tests replace the window and with it the id. Null
  // while the screen has no view for that id.
  qtfe::WindowView* view() { return setup.screen().view(window->id()); }
  template <typename T>
  T* widget(rt::ControlId id) {
    // Null when the control was made as another kind of widget, which is how the tests check the
    // kind. The view itself must exist.
    return qobject_cast<T*>(view()->control_widget(id));
  }
  // Waits for the window's thread to have handled everything sent so far.
  void settle() {
    // Steps and events are handled in turn on the window's thread, so once this step has run, what
    // was sent earlier has been handled. processEvents() then lets the changes that thread sent
    // back reach the widgets.
    std::atomic<bool> done{false};
    window->run_step([&](rt::Window&) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    QCoreApplication::processEvents();
  }

  qtfe::FrontEndSetup setup;
  std::unique_ptr<WindowThread> window;
};

TEST_F(FrontEnd, DescriptionBecomesWidgetsPlacedInDialogUnits) {
  const qtfe::DialogUnits& units = view()->units();
  EXPECT_EQ(view()->windowTitle(), QStringLiteral("Muestra"));
  // The size in the description is that of the client area; the status bar and the frame come on
  // top of it.
  EXPECT_EQ(view()->client()->size(), units.size(233, 200));
  EXPECT_NE(view()->status_bar(), nullptr);

  ASSERT_NE(widget<QTabWidget>(kSheet), nullptr);
  EXPECT_EQ(widget<QTabWidget>(kSheet)->tabText(0), QStringLiteral("General"));
  ASSERT_NE(widget<QLineEdit>(kEntry), nullptr);
  EXPECT_EQ(widget<QLineEdit>(kEntry)->maxLength(), 20);
  EXPECT_EQ(widget<QLineEdit>(kEntry)->geometry(), units.rect(52, 24, 100, 10));
  EXPECT_EQ(widget<QLineEdit>(kEntry)->toolTip(), QStringLiteral("Buscar"));
  ASSERT_NE(widget<QLabel>(kPrompt), nullptr);
  // The prompt stands just before the entry in the description and becomes its label, so Alt+B,
  // from "&Buscar", goes to the entry.
  EXPECT_EQ(widget<QLabel>(kPrompt)->buddy(), widget<QLineEdit>(kEntry));
  ASSERT_NE(widget<QPushButton>(kInsert), nullptr);
  EXPECT_EQ(widget<QPushButton>(kInsert)->text(), QStringLiteral("&Insertar"));
  EXPECT_FALSE(widget<QPushButton>(kInsert)->icon().isNull());
  EXPECT_EQ(widget<QPushButton>(kInsert)->geometry(), units.rect(160, 22, 60, 14));
  EXPECT_NE(widget<QLabel>(kDisplay), nullptr);
  ASSERT_NE(widget<QCheckBox>(kCheck), nullptr);
  EXPECT_EQ(widget<QCheckBox>(kCheck)->text(), QStringLiteral("Exactamente"));
  ASSERT_NE(widget<QComboBox>(kDrop), nullptr);
  EXPECT_EQ(widget<QComboBox>(kDrop)->count(), 2);
  EXPECT_EQ(widget<QComboBox>(kDrop)->itemText(1), QStringLiteral("Desarrollo"));
  ASSERT_NE(widget<qtfe::ListView>(kList), nullptr);
  // Section 1 is the second column, whose format gives it 80 units.
  EXPECT_EQ(widget<qtfe::ListView>(kList)->header()->sectionSize(1), units.x(80));
  ASSERT_NE(widget<QGroupBox>(kGroup), nullptr);
  EXPECT_EQ(widget<QGroupBox>(kGroup)->title(), QStringLiteral("Respuestas"));
  EXPECT_NE(widget<QPlainTextEdit>(kNotes), nullptr);
  // The frame lies under the text box it holds, so the box stays clickable.
  EXPECT_EQ(view()->client()->childAt(widget<QPlainTextEdit>(kNotes)->geometry().center()),
            widget<QPlainTextEdit>(kNotes)->viewport());
}

TEST_F(FrontEnd, ChangesMadeByTheWindowReachTheWidgets) {
  window->run_step([](rt::Window& w) {
    w.set_caption("Requerimientos");
    w.set_text(kDisplay, "Cliente Uno S.A.");
    w.disable(kInsert);
    w.hide(kCheck);
    // Choice 2 in the window is index 1 in the combo box, and row 2 selected below is row 1 in the
    // list view.
    w.set_choice(kDrop, 2);
    w.set_status_text(2, "Cambiando Incidentes/Accidentes");
    w.set_rows(kList, sample_rows(3));
    w.select_row(kList, 2);
  });
  settle();
  EXPECT_EQ(view()->windowTitle(), QStringLiteral("Requerimientos"));
  EXPECT_EQ(widget<QLabel>(kDisplay)->text(), QStringLiteral("Cliente Uno S.A."));
  EXPECT_FALSE(widget<QPushButton>(kInsert)->isEnabled());
  EXPECT_FALSE(widget<QCheckBox>(kCheck)->isVisible());
  EXPECT_EQ(widget<QComboBox>(kDrop)->currentIndex(), 1);
  EXPECT_EQ(widget<qtfe::ListView>(kList)->list_model()->rows().size(), 3u);
  EXPECT_EQ(widget<qtfe::ListView>(kList)->selected_row(), 1);
  const auto labels = view()->status_bar()->findChildren<QLabel*>();
  // Searches the status bar's labels for the text, so the check does not depend on the order in
  // which they were made.
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
    return l->text() == QStringLiteral("Cambiando Incidentes/Accidentes");
  }));
  // Nothing the window changed comes back to it as user input.
  settle();
  EXPECT_FALSE(window->saw([](const rt::Event& e) {
    return e.kind == rt::EventKind::kNewSelection || e.kind == rt::EventKind::kAccepted;
  }));
}

// The entry's picture is @s20; the variable bound to it holds 40 characters.
// The line edit shows and takes all of them, and only what the user typed
// goes back to the variable, as with the headless driver's typing.
TEST_F(FrontEnd, AnEntryTakesItsVariablesWidthAndOnlyTypingWritesItBack) {
  static const std::string kLong = "Instalación del servidor de la sede norte";  // 41 characters
  // Steps on the window's thread use this local by reference, so it has to outlive its binding;
  // the last step of the test unbinds it.
  rt::Text<41> variable = kLong;
  std::atomic<bool> untouched_kept{false};
  window->run_step([&](rt::Window& w) {
    w.bind(kEntry, variable);
    w.display();
  });
  settle();
  // The bound variable's 41 characters replace the picture's 20 as the limit.
  EXPECT_EQ(widget<QLineEdit>(kEntry)->maxLength(), 41);
  EXPECT_EQ(widget<QLineEdit>(kEntry)->text(), QString::fromStdString(kLong));
  window->run_step([&](rt::Window& w) {
    variable = "cambiado por el programa";
    // The widget still shows the long text while the variable holds another. Had update() copied
    // the untouched widget back, the comparison would fail.
    untouched_kept = w.update() && variable == "cambiado por el programa";
    variable = kLong;
  });
  settle();
  EXPECT_TRUE(untouched_kept.load()) << "nobody typed: update() leaves the variable alone";

  widget<QLineEdit>(kEntry)->setFocus();
  // With the old text selected, the typing replaces it instead of being added at its end, where
  // the 41-character limit would cut it off.
  widget<QLineEdit>(kEntry)->selectAll();
  QTest::keyClicks(widget<QLineEdit>(kEntry),
                   QStringLiteral("SOPORTEREMOTO en las salas de sistemas"));
  QTest::keyClick(widget<QLineEdit>(kEntry), Qt::Key_Return);
  const auto seen = window->wait_event(
      [](const rt::Event& e) { return e.kind == rt::EventKind::kAccepted && e.control == kEntry; });
  ASSERT_TRUE(seen.has_value());
  settle();
  std::string typed;
  window->run_step([&](rt::Window&) { typed = variable.str(); });
  // Waits for the step that fills `typed`, a plain string that must not be read while the other
  // thread writes it.
  settle();
  // The text has 38 characters: more than the picture's 20 and within the variable's 41.
  EXPECT_EQ(typed, "SOPORTEREMOTO en las salas de sistemas")
      << "typed whole, past the picture's 20";
  window->run_step([](rt::Window& w) { w.unbind(kEntry); });
  settle();
  EXPECT_EQ(widget<QLineEdit>(kEntry)->maxLength(), 20) << "unbound, the picture's width again";
}

TEST_F(FrontEnd, UserInputReachesTheWindowAsItsEvents) {
  window->run_step([](rt::Window& w) {
    // Rows and alert keys are set first; a key that has not been registered with alert() gives no
    // kAlertKey event.
    w.set_rows(kList, sample_rows(4));
    w.alert(rt::key::kAltF12);
    w.alert(rt::key::kFieldHistory);
  });
  settle();

  QTest::mouseClick(widget<QPushButton>(kInsert), Qt::LeftButton);
  auto seen = window->wait_event([](const rt::Event& e) {
    return e.kind == rt::EventKind::kAccepted && e.control == kInsert;
  });
  EXPECT_TRUE(seen.has_value()) << "button click";

  widget<QLineEdit>(kEntry)->setFocus();
  // The focus puts the entry's message in the first zone of the status bar.
  EXPECT_EQ(view()->status_bar()->findChildren<QLabel*>().front()->text(),
            QStringLiteral("Código Accidente"));
  QTest::keyClicks(widget<QLineEdit>(kEntry), "soporte");
  QTest::keyClick(widget<QLineEdit>(kEntry), Qt::Key_Return);
  seen = window->wait_event(
      [](const rt::Event& e) { return e.kind == rt::EventKind::kAccepted && e.control == kEntry; });
  ASSERT_TRUE(seen.has_value()) << "Enter in an entry";
  EXPECT_EQ(seen->text, "soporte");

  // Leaving a changed entry accepts it; leaving it unchanged does not.
  QTest::keyClicks(widget<QLineEdit>(kEntry), " web");
  widget<QPlainTextEdit>(kNotes)->setFocus();
  seen = window->wait_event(
      [](const rt::Event& e) { return e.kind == rt::EventKind::kSelected && e.control == kNotes; });
  ASSERT_TRUE(seen.has_value()) << "focus";
  EXPECT_EQ(view()->status_bar()->findChildren<QLabel*>().front()->text(), QString())
      << "the entry's message goes with the focus";
  // Counts the entry's accepted events so far, since wait_event() can tell that one came but not
  // that a second one did not.
  const auto accepted_entry = [&] {
    int count = 0;
    for (const auto& s : window->seen()) {
      if (s.event.kind == rt::EventKind::kAccepted && s.event.control == kEntry)
        ++count;
    }
    return count;
  };
  // Enter accepted "soporte" and leaving after " web" accepted it again, which makes 2.
  EXPECT_EQ(accepted_entry(), 2) << "leaving a changed entry";
  widget<QLineEdit>(kEntry)->setFocus();
  widget<QPlainTextEdit>(kNotes)->setFocus();
  // Gives an unwanted event time to arrive; without it the count could pass too early.
  settle();
  EXPECT_EQ(accepted_entry(), 2) << "leaving an unchanged entry";
  // The alert keys below are reported with the control that has the focus, so the entry needs it
  // back.
  widget<QLineEdit>(kEntry)->setFocus();

  QTest::keyClick(widget<QLineEdit>(kEntry), Qt::Key_F12, Qt::AltModifier);
  seen = window->wait_event([](const rt::Event& e) {
    return e.kind == rt::EventKind::kAlertKey && e.key == rt::key::kAltF12;
  });
  ASSERT_TRUE(seen.has_value()) << "Alt+F12";
  EXPECT_EQ(seen->event.control, kEntry);
  QTest::keyClick(widget<QLineEdit>(kEntry), Qt::Key_Apostrophe, Qt::ControlModifier);
  EXPECT_TRUE(window
                  ->wait_event([](const rt::Event& e) {
                    return e.kind == rt::EventKind::kAlertKey && e.key == 734;
                  })
                  .has_value())
      << "field-history key";
  // A key the window did not register is typed, not posted.
  QTest::keyClick(widget<QLineEdit>(kEntry), Qt::Key_F11, Qt::AltModifier);

  auto* list = widget<qtfe::ListView>(kList);
  // Model row 2 is the third row, which the window reports as selected row 3.
  const QRect third = list->visualRect(list->list_model()->index_of_row(2, 1));
  // A real double-click: a click, then the second press that the system reports as
  // a double-click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, third.center());
  seen = window->wait_event(
      [](const rt::Event& e) { return e.kind == rt::EventKind::kAccepted && e.control == kList; });
  ASSERT_TRUE(seen.has_value()) << "list double-click";
  EXPECT_EQ(seen->selected_row, 3);

  // Presses the middle of header section 1, away from the edges that resize columns; the window
  // knows it as column 2.
  QTest::mouseClick(
      list->header()->viewport(), Qt::LeftButton, {},
      QPoint(list->header()->sectionViewportPosition(1) + list->header()->sectionSize(1) / 2,
             list->header()->height() / 2));
  seen = window->wait_event(
      [](const rt::Event& e) { return e.kind == rt::EventKind::kHeaderPressed; });
  ASSERT_TRUE(seen.has_value()) << "header click";
  EXPECT_EQ(seen->event.column, 2);

  QTest::mouseClick(widget<QCheckBox>(kCheck), Qt::LeftButton);
  seen = window->wait_event(
      [](const rt::Event& e) { return e.kind == rt::EventKind::kAccepted && e.control == kCheck; });
  ASSERT_TRUE(seen.has_value()) << "check box";

  // The view is resized in pixels, the width that 300 units make, and the event gives it back in
  // dialog units.
  view()->resize(view()->units().x(300), view()->size().height());
  seen = window->wait_event([](const rt::Event& e) { return e.kind == rt::EventKind::kSized; });
  ASSERT_TRUE(seen.has_value()) << "resize";
  EXPECT_EQ(seen->event.width, 300);

  view()->close();
  EXPECT_TRUE(
      window->wait_event([](const rt::Event& e) { return e.kind == rt::EventKind::kCloseWindow; })
          .has_value())
      << "close";
  // An event for the unregistered Alt+F11 would have arrived by now, so its absence can be
  // checked.
  settle();
  EXPECT_FALSE(window->saw([](const rt::Event& e) {
    return e.kind == rt::EventKind::kAlertKey && e.key == (rt::key::kAlt | rt::key::kF11);
  }));
}

TEST_F(FrontEnd, TabsShowTheirOwnControlsAndTheWindowHidesAndShows) {
  auto* sheet = widget<QTabWidget>(kSheet);
  EXPECT_TRUE(widget<QLineEdit>(kEntry)->isVisible());
  EXPECT_FALSE(widget<QLabel>(kOther)->isVisible());
  // tabRect(1) is the second tab, which holds the label checked as hidden above.
  QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, {}, sheet->tabBar()->tabRect(1).center());
  const auto seen = window->wait_event([](const rt::Event& e) {
    return e.kind == rt::EventKind::kNewSelection && e.control == kSheet;
  });
  ASSERT_TRUE(seen.has_value());
  EXPECT_TRUE(widget<QLabel>(kOther)->isVisible());
  EXPECT_FALSE(widget<QLineEdit>(kEntry)->isVisible());
  EXPECT_FALSE(widget<QLabel>(kPrompt)->isVisible());
  EXPECT_TRUE(widget<QPlainTextEdit>(kNotes)->isVisible()) << "outside the sheet";

  // Putting the focus on a control shows the tab that holds it.
  window->run_step([](rt::Window& w) { w.select(kEntry); });
  settle();
  EXPECT_EQ(sheet->currentIndex(), 0);
  EXPECT_TRUE(widget<QLineEdit>(kEntry)->isVisible());

  window->run_step([](rt::Window& w) { w.hide_window(); });
  settle();
  EXPECT_FALSE(view()->isVisible());
  // isVisibleTo() asks whether the entry would be seen if its window were shown. Hiding the window
  // must leave the controls' own state alone, so that showing it brings them back as they were.
  EXPECT_TRUE(view()->control_widget(kEntry)->isVisibleTo(view()));
  window->run_step([](rt::Window& w) { w.show_window(); });
  settle();
  EXPECT_TRUE(view()->isVisible());
}

TEST_F(FrontEnd, EnterPressesTheDefaultButtonAndEscapeAsksToClose) {
  rt::WindowDescription d = sample_window();
  d.controls[kInsert - 1].flags.default_button = true;
  // The new window is built before the assignment destroys the old one, so both exist for a
  // moment. view() goes by the new id from here on.
  window = std::make_unique<WindowThread>(d);
  ASSERT_TRUE(window->wait_open());
  ASSERT_TRUE(QTest::qWaitFor([this] { return view() != nullptr; }, 5000));
  widget<QLineEdit>(kEntry)->setFocus();
  QTest::keyClicks(widget<QLineEdit>(kEntry), "123");
  QTest::keyClick(widget<QLineEdit>(kEntry), Qt::Key_Return);
  const auto pressed = window->wait_event([](const rt::Event& e) {
    return e.kind == rt::EventKind::kAccepted && e.control == kInsert;
  });
  ASSERT_TRUE(pressed.has_value());
  // A copy of the events in order of arrival, in which the first one of each control can be
  // compared by position.
  const auto seen = window->seen();
  const auto entry = std::find_if(seen.begin(), seen.end(), [](const WindowThread::Seen& s) {
    return s.event.kind == rt::EventKind::kAccepted && s.event.control == kEntry;
  });
  const auto button = std::find_if(seen.begin(), seen.end(), [](const WindowThread::Seen& s) {
    return s.event.kind == rt::EventKind::kAccepted && s.event.control == kInsert;
  });
  ASSERT_NE(entry, seen.end());
  // In the opposite order the button's code would run before the window had the text just typed.
  EXPECT_LT(entry - seen.begin(), button - seen.begin()) << "the changed entry comes first";
  EXPECT_EQ(entry->text, "123");

  QTest::keyClick(widget<QLineEdit>(kEntry), Qt::Key_Escape);
  EXPECT_TRUE(
      window->wait_event([](const rt::Event& e) { return e.kind == rt::EventKind::kCloseWindow; })
          .has_value());
}

// Enter in a changed entry presses the default button, the entry accepted
// first: letters for a number are refused once, and the press goes with the
// refusal, as the user had not seen it yet.
TEST_F(FrontEnd, ARefusedEntryTakesTheButtonPressThatLeftItWithIt) {
  rt::WindowDescription d = sample_window();
  d.controls[kInsert - 1].flags.default_button = true;
  window = std::make_unique<WindowThread>(d);
  ASSERT_TRUE(window->wait_open());
  ASSERT_TRUE(QTest::qWaitFor([this] { return view() != nullptr; }, 5000));
  // The 7 is what must survive: "abc" cannot become a number, so the variable keeps its value.
  std::int32_t number = 7;
  window->run_step([&](rt::Window& w) {
    w.bind(kEntry, number);
    w.display();
  });
  settle();
  widget<QLineEdit>(kEntry)->setFocus();
  widget<QLineEdit>(kEntry)->selectAll();
  QTest::keyClicks(widget<QLineEdit>(kEntry), "abc");
  QTest::keyClick(widget<QLineEdit>(kEntry), Qt::Key_Return);
  // Gathers the visible boxes instead of stopping at the first, so a second refusal of the same
  // text would be noticed.
  const auto refusals = [] {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
        boxes.push_back(box);
    }
    return boxes;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return !refusals().empty(); }, 5000));
  ASSERT_EQ(refusals().size(), 1u);
  QMessageBox* box = refusals().front();
  EXPECT_TRUE(box->text().contains(QStringLiteral("\"abc\" no es un número")))
      << box->text().toStdString();
  QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return refusals().empty(); }, 5000));
  // A button press that was held back and not dropped would reach the window by now.
  settle();
  EXPECT_FALSE(window->saw([](const rt::Event& e) {
    return e.kind == rt::EventKind::kAccepted && e.control == kInsert;
  })) << "the press behind the refusal is dropped";
  std::int32_t held = 0;
  // The variable belongs to the window's thread while it is bound, so it is copied there and the
  // copy read here after settle().
  window->run_step([&](rt::Window&) { held = number; });
  settle();
  EXPECT_EQ(held, 7);
  EXPECT_EQ(widget<QLineEdit>(kEntry)->text(), QStringLiteral("abc")) << "left to be corrected";
}

TEST_F(FrontEnd, ABoxTakingTheFocusLeavesTheEntryBeingTyped) {
  widget<QLineEdit>(kEntry)->setFocus();
  // Typed but not accepted: neither Enter nor a move to another control has followed yet.
  QTest::keyClicks(widget<QLineEdit>(kEntry), "abc");
  std::atomic<bool> answered{false};
  window->run_step([&](rt::Window&) {
    rt::message_box("Aviso");
    answered = true;
  });
  QMessageBox* box = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          // The assignment inside the condition leaves `box` at the visible message box when the
          // wait succeeds.
          if ((box = qobject_cast<QMessageBox*>(w)) && box->isVisible())
            return true;
        }
        return false;
      },
      5000));
  // Activates the box, so that the entry loses the focus to another window, not to a control of
  // its own. Only the second kind of leaving, tried further down, may accept the text.
  box->activateWindow();
  box->button(QMessageBox::Ok)->setFocus();
  QTest::keyClick(box->button(QMessageBox::Ok), Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered.load(); }, 5000));
  view()->activateWindow();
  settle();
  const auto accepted_entry = [](const rt::Event& e) {
    return e.kind == rt::EventKind::kAccepted && e.control == kEntry;
  };
  EXPECT_FALSE(window->saw(accepted_entry));
  widget<QPlainTextEdit>(kNotes)->setFocus();
  const auto seen = window->wait_event(accepted_entry);
  ASSERT_TRUE(seen.has_value()) << "leaving it inside its window accepts it";
  EXPECT_EQ(seen->text, "abc");
}

TEST_F(FrontEnd, ShiftClickOnAListGivesTheShownRowAndColumn) {
  window->run_step([](rt::Window& w) {
    w.set_rows(kList, sample_rows(4));
    w.alert(rt::key::kShiftMouseLeft);
  });
  settle();
  auto* list = widget<qtfe::ListView>(kList);
  // Model row 0 and column 1 are row 1 and column 2 in the event.
  const QRect top = list->visualRect(list->list_model()->index_of_row(0, 1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, top.center());
  const auto seen = window->wait_event([](const rt::Event& e) {
    return e.kind == rt::EventKind::kAlertKey && e.key == rt::key::kShiftMouseLeft;
  });
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->event.control, kList);
  EXPECT_EQ(seen->event.row, 1);
  EXPECT_EQ(seen->event.column, 2);

  // On the header it is row 0; the header click itself still follows.
  window->forget_seen();
  QTest::mouseClick(
      list->header()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
      QPoint(list->header()->sectionViewportPosition(0) + 10, list->header()->height() / 2));
  ASSERT_TRUE(
      window->wait_event([](const rt::Event& e) { return e.kind == rt::EventKind::kHeaderPressed; })
          .has_value());
  // The wait ended with the header event, so an alert that came before it is already in the list;
  // being in front proves the order.
  const auto all = window->seen();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front().event.kind, rt::EventKind::kAlertKey);
  EXPECT_EQ(all.front().event.row, 0);
  EXPECT_EQ(all.front().event.column, 1);
}

TEST_F(FrontEnd, RightClickOnARowAndTheHeadersSortMark) {
  window->run_step([](rt::Window& w) {
    w.set_rows(kList, sample_rows(4));
    // Column 2, descending: section 1 in the header.
    w.set_sort_indicator(kList, {2, true});
  });
  settle();
  auto* list = widget<qtfe::ListView>(kList);
  EXPECT_TRUE(list->header()->isSortIndicatorShown());
  EXPECT_EQ(list->header()->sortIndicatorSection(), 1);
  EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);

  const QPoint second = list->visualRect(list->list_model()->index_of_row(1, 0)).center();
  // Sent straight to the viewport, in whose coordinates the row was measured, with the matching
  // screen position beside it.
  QContextMenuEvent click(QContextMenuEvent::Mouse, second, list->viewport()->mapToGlobal(second));
  QCoreApplication::sendEvent(list->viewport(), &click);
  const auto seen =
      window->wait_event([](const rt::Event& e) { return e.kind == rt::EventKind::kContextMenu; });
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->event.row, 2);
  EXPECT_EQ(seen->selected_row, 2) << "the row pressed is selected first";
}

TEST_F(FrontEnd, ATreeListReportsExpandAndContractByRow) {
  rt::WindowDescription d = sample_window();
  d.controls[kList - 1].format = "88L(2)*ITQ'Nombre del Procedimiento'";
  window = std::make_unique<WindowThread>(d);
  ASSERT_TRUE(window->wait_open());
  ASSERT_TRUE(QTest::qWaitFor([this] { return view() != nullptr; }, 5000));
  window->run_step([](rt::Window& w) {
    std::vector<rt::ListRow> rows(4);
    const char* captions[] = {"Sistema de Soporte", "Procesos", "Requerimientos", "Consultas"};
    // The number's size is the depth and a minus sign marks a closed row: "Procesos" (-2) hides
    // its child "Requerimientos" (3), while "Consultas" (2) is its sibling.
    const int levels[] = {1, -2, 3, 2};
    for (int i = 0; i < 4; ++i) {
      rows[i].cells = {captions[i]};
      rows[i].level = levels[i];
    }
    w.set_rows(kList, rows);
  });
  settle();
  auto* list = widget<qtfe::ListView>(kList);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
  // Clicks the mark that opens or closes a row. It is drawn in the indentation just left of the
  // row's rectangle, so half an indentation to the left hits its middle. The row counts from 0.
  const auto click_expander = [&](int flat_row) {
    const QRect row = list->visualRect(list->list_model()->index_of_row(flat_row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - list->indentation() / 2, row.center().y()));
  };
  click_expander(1);  // "Procesos" is collapsed: the user opens it
  auto seen =
      window->wait_event([](const rt::Event& e) { return e.kind == rt::EventKind::kExpanded; });
  ASSERT_TRUE(seen.has_value());
  // Flat row 1 in the model is row 2 in the event.
  EXPECT_EQ(seen->event.row, 2);
  click_expander(0);  // the root is open: the user closes it
  seen =
      window->wait_event([](const rt::Event& e) { return e.kind == rt::EventKind::kContracted; });
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->event.row, 1);
}

TEST_F(FrontEnd, MovingPastThePageOfAPageLoadedListAsksForMore) {
  rt::WindowDescription d = sample_window();
  d.controls[kList - 1].flags.page_loaded = true;
  window = std::make_unique<WindowThread>(d);
  ASSERT_TRUE(window->wait_open());
  ASSERT_TRUE(QTest::qWaitFor([this] { return view() != nullptr; }, 5000));
  window->run_step([](rt::Window& w) {
    w.set_rows(kList, sample_rows(3));
    // The last row loaded is selected, so Down has no further row to go to and must become a
    // request for more.
    w.select_row(kList, 3);
  });
  settle();
  auto* list = widget<qtfe::ListView>(kList);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_TRUE(window
                  ->wait_event([](const rt::Event& e) {
                    return e.kind == rt::EventKind::kScroll && e.scroll == rt::ScrollKind::kDown;
                  })
                  .has_value());
  // Ctrl+End asks for the end of the whole data, not for the last of the three rows at hand.
  QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(window
                  ->wait_event([](const rt::Event& e) {
                    return e.kind == rt::EventKind::kScroll && e.scroll == rt::ScrollKind::kBottom;
                  })
                  .has_value());
}

TEST_F(FrontEnd, AWindowThatCalledAnotherTakesNoInputUntilItReturns) {
  rt::WindowDescription called;
  called.caption = "Llamada";
  called.width = 100;
  called.height = 40;
  called.controls = {control("?OK", ControlKind::kButton, {10, 10, 40, 14}, "&Aceptar")};
  std::atomic<rt::WindowId> called_id{0};
  std::atomic<bool> release{false};
  // The called window runs its own accept() loop inside a step of its caller, as one procedure
  // calls another on the same thread. The caller handles nothing more until the step returns.
  window->run_step([&](rt::Window&) {
    rt::Window inner(called);
    inner.open();
    called_id = inner.id();
    while (auto e = inner.accept()) {
      if (e->kind == rt::EventKind::kAccepted)
        break;
    }
    // Set while `inner` still exists; it is destroyed just after, when the step ends. For that
    // reason the test waits separately for the caller to be enabled again.
    release = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return setup.screen().view(called_id) != nullptr; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view()->isEnabled(); }, 5000));
  const QPoint offset =
      setup.screen().view(called_id)->frameGeometry().center() - view()->frameGeometry().center();
  // Within the frame's margins, which are known only once a window is shown.
  EXPECT_LE(offset.manhattanLength(), 12) << "the called window opens over its caller";
  // The caller is disabled, so this press must be lost, not kept for later; the last check looks
  // for it once the caller is taking events again.
  QTest::mouseClick(widget<QPushButton>(kInsert), Qt::LeftButton);
  // The called window has one control, so the button's id is 1.
  auto* ok = qobject_cast<QPushButton*>(setup.screen().view(called_id)->control_widget(1));
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return release.load(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view()->isEnabled(); }, 5000));
  settle();
  EXPECT_FALSE(window->saw([](const rt::Event& e) {
    return e.kind == rt::EventKind::kAccepted && e.control == kInsert;
  }));
}

}  // namespace
