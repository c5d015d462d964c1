/*
 * Exercises the resizer, the toolbar, the translator and the settings object without a driver.
 * Tests that run a window post their events first and then call Execute, which handles them in
 * order and returns at the closing event at the end of the queue. Toolbar buttons are added to the
 * description before the window is built from it, and helpers are attached with AddItem before
 * Execute. The settings tests work on files in a folder of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/appkit/ini_class.h"
#include "platform/appkit/resizer.h"
#include "platform/appkit/toolbar.h"
#include "platform/appkit/translator.h"
#include "platform/appkit/window_manager.h"

namespace appkit {
namespace {

rt::ControlDescription control(std::string use_name, rt::ControlKind kind, rt::Rect at) {
  rt::ControlDescription c;
  c.use_name = std::move(use_name);
  c.kind = kind;
  c.at = at;
  return c;
}

// --- resizer ---

struct PlaceCase {
  rt::ControlKind kind;
  rt::Rect designed;
  rt::Rect doubled;  // in a window twice as wide and tall
};

class ResizerPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ResizerPlace, ControlsFollowTheWindowByTheirKind) {
  const PlaceCase& c = GetParam();
  // Place is called without an object and works from the designed rectangle and the two window
  // sizes alone, so equal sizes must return the design unchanged.
  EXPECT_EQ(Resizer::Place(c.kind, c.designed, 200, 100, 400, 200), c.doubled);
  EXPECT_EQ(Resizer::Place(c.kind, c.designed, 200, 100, 200, 100), c.designed)
      << "the designed size gives the designed layout";
}

// The entry's middle is at y 20 + 10 / 2 = 25, which doubles to 50, and taking off half its
// unchanged height gives 45. The button does this both ways: its middle (170, 87) becomes (340,
// 174), and taking off 20 and 7 leaves (320, 167).
INSTANTIATE_TEST_SUITE_P(
    Kinds, ResizerPlace,
    ::testing::Values(
        // lists grow in both directions
        PlaceCase{rt::ControlKind::kList, {10, 20, 100, 50}, {20, 40, 200, 100}},
        PlaceCase{rt::ControlKind::kSheet, {0, 0, 200, 90}, {0, 0, 400, 180}},
        // entries widen and keep their height, centred where they were
        PlaceCase{rt::ControlKind::kEntry, {10, 20, 60, 10}, {20, 45, 120, 10}},
        // buttons keep their size, centred where they were
        PlaceCase{rt::ControlKind::kButton, {150, 80, 40, 14}, {320, 167, 40, 14}}));

class Plain : public WindowManager {
 public:
  explicit Plain(rt::WindowDescription d) : WindowManager(std::move(d)) {}
};

TEST(Resizer, ResizesFromTheDesignNeverDriftingAndLeavesTheToolbar) {
  rt::WindowDescription d;
  d.width = 200;
  d.height = 100;
  d.controls = {control("?List", rt::ControlKind::kList, {10, 10, 100, 50}),
                control("?OK", rt::ControlKind::kButton, {150, 80, 40, 14})};
  Toolbar::AddButtons(d);
  Plain window(d);
  Resizer resizer;
  window.AddItem(resizer);
  const rt::ControlId list = window.control("?List");
  const rt::ControlId first_button = window.control(Toolbar::UseName(ToolbarAction::kInsert));
  const rt::Rect designed = window.window().state(list).at;
  const rt::Rect button = window.window().state(first_button).at;
  // Neither of the first two sizes is a whole multiple of the design, so rounding would add up if
  // each layout were computed from the one before. The third is the designed size, toolbar height
  // included, and must bring back the exact rectangle.
  window.window().post(rt::Event::sized(333, 177));
  window.window().post(rt::Event::sized(123, 45));
  window.window().post(rt::Event::sized(d.width, d.height));
  window.window().post(rt::Event::close_window());
  window.Execute();
  EXPECT_EQ(window.window().state(list).at, designed);
  EXPECT_EQ(window.window().state(first_button).at, button);
}

// --- toolbar ---

class ToolbarWindow : public WindowManager {
 public:
  explicit ToolbarWindow(rt::WindowDescription d) : WindowManager(std::move(d)) {}
  Reply TakeAccepted(const rt::Event& e) override {
    // Noted before the base acts, and the base's reply is returned, so recording doesn't change
    // how the window behaves.
    accepted.push_back(window().control_description(e.control).use_name);
    return WindowManager::TakeAccepted(e);
  }
  Reply TakeNewSelection(const rt::Event& e) override {
    selections.push_back(window().selected_row(e.control));
    return WindowManager::TakeNewSelection(e);
  }
  Reply TakeFieldEvent(const rt::Event& e) override {
    if (e.kind == rt::EventKind::kScroll) {
      scrolls.push_back(e.scroll);
    }
    return WindowManager::TakeFieldEvent(e);
  }
  Reply TakeWindowEvent(const rt::Event& e) override {
    if (e.kind == rt::EventKind::kAlertKey) {
      alerts.push_back({e.key, e.control});
    }
    return WindowManager::TakeWindowEvent(e);
  }
  std::vector<std::string> accepted;
  std::vector<int> selections;
  std::vector<rt::ScrollKind> scrolls;
  std::vector<std::pair<rt::KeyCode, rt::ControlId>> alerts;
};

TEST(Toolbar, ButtonsSitAboveTheWindowAndActOnTheirTargetsOnlyWhenThoseCanAct) {
  rt::WindowDescription d;
  d.width = 200;
  d.height = 100;
  d.controls = {control("?Insert", rt::ControlKind::kButton, {10, 80, 40, 14}),
                control("?Delete", rt::ControlKind::kButton, {60, 80, 40, 14}),
                control("?List", rt::ControlKind::kList, {10, 10, 180, 60})};
  Toolbar::AddButtons(d);
  // The buttons take a strip of kHeight at the top: the window grows by it and the controls
  // already there move down by it.
  EXPECT_EQ(d.height, 100 + Toolbar::kHeight);
  EXPECT_EQ(d.controls[0].at.y, 80 + Toolbar::kHeight);
  ToolbarWindow window(d);
  Toolbar toolbar;
  toolbar.SetTarget(ToolbarAction::kInsert, window.control("?Insert"));
  toolbar.SetTarget(ToolbarAction::kDelete, window.control("?Delete"));
  toolbar.SetList(window.control("?List"));
  window.AddItem(toolbar);
  window.window().disable(window.control("?Delete"));
  // With three rows and the first selected, bottom goes to 3, up to 2 and top to 1, which are the
  // selections expected below.
  window.window().set_rows(window.control("?List"), std::vector<rt::ListRow>(3));
  window.window().select_row(window.control("?List"), 1);
  const auto button = [&](ToolbarAction a) { return window.control(Toolbar::UseName(a)); };
  for (ToolbarAction a : {ToolbarAction::kInsert, ToolbarAction::kDelete, ToolbarAction::kBottom,
                          ToolbarAction::kUp, ToolbarAction::kTop}) {
    window.window().post(rt::Event::accepted(button(a)));
  }
  window.window().post(rt::Event::close_window());
  window.Execute();
  // The toolbar's delete does nothing because its target is disabled, and presses on the toolbar's
  // own buttons don't reach TakeAccepted here; only the target of insert does.
  EXPECT_EQ(window.accepted, std::vector<std::string>{"?Insert"});
  EXPECT_EQ(window.selections, (std::vector<int>{3, 2, 1}));
  EXPECT_FALSE(window.window().state(button(ToolbarAction::kDelete)).enabled);
  EXPECT_TRUE(window.window().state(button(ToolbarAction::kInsert)).enabled);
  EXPECT_FALSE(window.window().state(button(ToolbarAction::kSelect)).enabled)
      << "an action without a target is off";
}

TEST(Toolbar, PagesAPageLoadedListAndSendsTheHistoryKeyToTheFocusedControl) {
  rt::WindowDescription d;
  d.width = 200;
  d.height = 100;
  d.controls = {control("?Name", rt::ControlKind::kEntry, {10, 80, 60, 12}),
                control("?List", rt::ControlKind::kList, {10, 10, 180, 60})};
  // A page-loaded list holds only part of its rows, so the toolbar doesn't select a row itself and
  // sends a scroll event instead.
  d.controls[1].flags.page_loaded = true;
  Toolbar::AddButtons(d);
  ToolbarWindow window(d);
  Toolbar toolbar;
  toolbar.SetList(window.control("?List"));
  window.AddItem(toolbar);
  const auto button = [&](ToolbarAction a) { return window.control(Toolbar::UseName(a)); };
  window.window().post(rt::Event::accepted(button(ToolbarAction::kPageDown)));
  window.window().post(rt::Event::accepted(button(ToolbarAction::kBottom)));
  window.window().post(rt::Event::accepted(button(ToolbarAction::kHistory)));  // not offered yet
  window.window().post(rt::Event::user(1));
  window.window().post(rt::Event::close_window());
  bool history_off = false;
  struct OnUser : WindowItem {
    std::function<void(WindowManager&)> act;
    Reply TakeEvent(WindowManager& m, const rt::Event& e) override {
      if (e.kind == rt::EventKind::kUser) {
        act(m);
      }
      return Reply::kPass;
    }
  } on_user;
  // The order matters: the button's state is read while the history key is not yet an alert key,
  // then the key is added and the entry selected, and only then is the button pressed. The press
  // goes straight to TakeEvent, so it is handled at once and not queued behind the closing event.
  on_user.act = [&](WindowManager& m) {
    history_off = !m.window().state(button(ToolbarAction::kHistory)).enabled;
    m.AddAlertKey(rt::key::kFieldHistory);
    m.window().select(m.control("?Name"));
    m.TakeEvent(rt::Event::accepted(button(ToolbarAction::kHistory)));
  };
  window.AddItem(on_user);
  window.Execute();
  EXPECT_EQ(window.scrolls,
            (std::vector<rt::ScrollKind>{rt::ScrollKind::kPageDown, rt::ScrollKind::kBottom}));
  EXPECT_TRUE(history_off);
  // One alert and not two: the press posted before the key was added left nothing.
  ASSERT_EQ(window.alerts.size(), 1u);
  EXPECT_EQ(window.alerts[0].first, rt::key::kFieldHistory);
  EXPECT_EQ(window.alerts[0].second, window.control("?Name"));
}

// --- translator ---

TEST(Translator, EmptyTableChangesNothingAndEntriesKeepTheirText) {
  TranslatorClass translator;
  translator.Init();
  EXPECT_EQ(translator.TranslateString("&Aceptar"), "&Aceptar");
  translator.AddTranslation("&Aceptar", "&OK");
  translator.AddTranslation("Cancelar", "Cancel");
  translator.AddTranslation("Registro", "Record");
  translator.AddTranslation("Ana", "Anna");
  EXPECT_EQ(translator.TranslateString("&Aceptar"), "&OK");
  EXPECT_EQ(translator.TranslateString("&Cancelar"), "Cancel") << "found without its hot key";
  EXPECT_EQ(translator.TranslateString("Otro"), "Otro");

  rt::WindowDescription d;
  d.caption = "Registro";
  d.controls = {control("?OK", rt::ControlKind::kButton, {}),
                control("?Name", rt::ControlKind::kEntry, {})};
  d.controls[0].text = "&Aceptar";
  d.controls[0].tip = "Cancelar";
  // The table has an entry for Ana, so this value would turn into Anna if the contents of entries
  // were translated like captions and tips.
  d.controls[1].text = "Ana";
  Plain window(d);
  window.AddTranslator(translator);
  window.Open();
  EXPECT_EQ(window.window().state().caption, "Record");
  EXPECT_EQ(window.window().text(window.control("?OK")), "&OK");
  EXPECT_EQ(window.window().state(window.control("?OK")).tooltip, "Cancel");
  EXPECT_EQ(window.window().text(window.control("?Name")), "Ana") << "typed values stay";
  window.Kill();
  translator.Kill();
  EXPECT_TRUE(translator.empty());
}

// --- settings ---

class IniClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("appkit-ini-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder name can be the same in two runs, so what an earlier one left is removed first;
    // otherwise the missing-file check could find old values.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(IniClassTest, WritesAreSavedAtOnceAndSeenByAnotherObjectOnTheFile) {
  INIClass ini;
  ini.Init(folder_ / "ZORVA.INI");
  EXPECT_EQ(ini.Fetch("Ventanas", "Ancho", "80"), "80") << "a missing file gives the fallback";
  ASSERT_TRUE(ini.Update("Ventanas", "Ancho", "120"));
  ASSERT_TRUE(ini.Update("Ventanas", "Alto", "90"));
  // This object has written nothing itself, so the values it returns show that Update had already
  // saved them.
  INIClass other;
  other.Init(folder_ / "ZORVA.INI");
  EXPECT_EQ(other.Fetch("ventanas", "ANCHO"), "120") << "names ignore case";
  EXPECT_EQ(other.Keys("Ventanas"), (std::vector<std::string>{"Ancho", "Alto"}));
  ASSERT_TRUE(other.DeleteKey("Ventanas", "Ancho"));
  // The deletion was made through the other object, so this one can't answer from what it wrote
  // earlier.
  EXPECT_FALSE(ini.HasKey("Ventanas", "Ancho"));
  std::string error;
  // The equals sign separates name and value in the file, so a name that holds one is refused with
  // an error text.
  EXPECT_FALSE(ini.Update("Ventanas", "mal=nombre", "1", &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(IniClassTest, BeforeInitAndAfterKillReadsFallBackAndWritesAreRefused) {
  INIClass ini;
  std::string error;
  EXPECT_EQ(ini.Fetch("A", "B", "x"), "x");
  EXPECT_FALSE(ini.Update("A", "B", "1", &error));
  EXPECT_FALSE(error.empty());
  ini.Init(folder_ / "a.ini");
  ASSERT_TRUE(ini.Update("A", "B", "1"));
  ini.Kill();
  // The value 1 was saved, but after Kill the object no longer has a file name to read from, so
  // the fallback comes back.
  EXPECT_EQ(ini.Fetch("A", "B", "x"), "x");
  EXPECT_TRUE(ini.FileName().empty());
}

}  // namespace
}  // namespace appkit
