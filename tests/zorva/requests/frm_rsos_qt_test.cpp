// The response form as the Qt front end draws it: every control of a tab
// inside the sheet's page, the buttons below the sheet, all inside the
// window. Under scripts/screenshot (ZORVA_SCREENSHOTS set) it also saves the
// window's picture.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/qt_front_end.h"
#include "platform/qt/screenshots.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/threads.h"
#include "tests/zorva/module/module_database.h"
#include "zorva/module/global_requests.h"
#include "zorva/module/module_objects.h"
#include "zorva/requests/frm_rsos.h"
#include "zorva/windows/frm_rsos_window.h"

namespace frm_rsos_test {
namespace {

namespace ui = zorva::frm_rsos;
constexpr int kWaitMs = 10000;

QRect InView(const qtfe::WindowView& view, const QWidget& widget) {
  return QRect(widget.mapTo(&view, QPoint(0, 0)), widget.size());
}

// A control's number: its place in the description.
rt::ControlId ControlId(std::string_view use_name) {
  const std::vector<rt::ControlDescription> controls = ui::Layout().controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].use_name == use_name) {
      return static_cast<rt::ControlId>(i + 1);
    }
  }
  return 0;
}

class FrmRsosOnScreen : public zorva_test::ModuleDatabaseTest {};

TEST_P(FrmRsosOnScreen, TabsHoldTheirControlsAndTheButtonsLieBelowTheSheet) {
  add_group_rights("zorva:FrmRSOS", "11111");
  run("INSERT INTO EMP (IDEMPLEADO, APELLIDO, NOMBRE) VALUES (?, ?, ?)", {"E07", "Rojas", "Marta"});
  run("INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES (?, ?, ?)",
      {"SOP", "Soporte", "doc"});
  rt::set_fixed_clock(*rt::Date::from_ymd(2026, 12, 22), *rt::ClockTime::from_hms(9, 45, 30, 0));
  zorva::DocumentPath = ".\\";
  qtfe::FrontEndSetup setup;
  qtfe::Screenshots* pictures = qtfe::Screenshots::from_environment(setup.screen());
  bool saved = false;
  if (pictures != nullptr) {
    QObject::connect(pictures, &qtfe::Screenshots::saved, [&saved] { saved = true; });
  }
  const rt::ThreadNumber thread = rt::start(
      [] {
        kd70::RSO.CODACCIDENTE = 125;
        kd70::RSO.REVISOR = "E07";
        kd70::RSO.COD_SOPORTE = "SOP";
        zorva::GlobalRequests().SetRequest(appkit::request::kInsert);
        zorva::FrmRSOS();
      },
      25000);
  ASSERT_NE(thread, 0);
  qtfe::WindowView* view = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        view = setup.screen().view(rt::top_window(thread));
        return view != nullptr && view->isVisible() &&
               rt::activity(view->id()) == rt::Activity::kIdle;
      },
      kWaitMs));
  QCoreApplication::processEvents();

  auto widget = [&](const char* use_name) { return view->control_widget(ControlId(use_name)); };
  const QRect window = view->rect();
  const QRect general = InView(*view, *widget(ui::kTabGeneral));
  for (const char* name :
       {ui::kCodAccidente, ui::kCns, ui::kFecSol, ui::kButton5, ui::kHoraSolucion,
        ui::kIdFuncionario, ui::kButton6, ui::kNmbSol, ui::kTiempo, ui::kPrivado, ui::kTpSolucion,
        ui::kIndDefintiva, ui::kLookupFile, ui::kCodDocto}) {
    SCOPED_TRACE(name);
    ASSERT_NE(widget(name), nullptr);
    EXPECT_TRUE(widget(name)->isVisible());
    EXPECT_TRUE(general.contains(InView(*view, *widget(name))));
  }
  const QRect sheet = InView(*view, *widget(ui::kCurrentTab));
  EXPECT_LT(InView(*view, *widget(ui::kRequestNumber)).bottom(), sheet.top());
  for (const char* name : {ui::kButton8, ui::kOk, ui::kCancel, ui::kHelp}) {
    SCOPED_TRACE(name);
    const QRect button = InView(*view, *widget(name));
    EXPECT_LT(sheet.bottom(), button.top());
    EXPECT_TRUE(window.contains(button));
  }

  if (pictures != nullptr) {
    EXPECT_TRUE(QTest::qWaitFor([&saved] { return saved; }, kWaitMs));
  }
  ASSERT_TRUE(rt::post(view->id(), rt::Event::close_window()));
  EXPECT_TRUE(QTest::qWaitFor([thread] { return !rt::thread_running(thread); }, kWaitMs));
  rt::set_clock_source({});
}

INSTANTIATE_TEST_SUITE_P(Sqlite, FrmRsosOnScreen, ::testing::Values(sqldb::Engine::kSqlite),
                         ::testdb::engine_name);

}  // namespace
}  // namespace frm_rsos_test
