// The suite service windows as the Qt front end draws them on the demo desk:
// the control security window, the calendar, the window telling a document is
// missing and the message window. Every control inside its window, nothing
// over another, no text cut short; under scripts/screenshot
// (ZORVA_SCREENSHOTS set) each window's picture is saved too.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/qt/window_view.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/schema.h"
#include "suite/vlx70/calendar.h"
#include "suite/vlx70/documents.h"
#include "suite/vlx70/mail_compose_window.h"
#include "suite/vlx70/vlx045.h"
#include "tests/support/db/engine_test.h"
#include "tests/support/screen/layout_check.h"
#include "tests/support/screen/window_on_screen.h"
#include "tools/demo_catalog.h"
#include "tools/demo_data.h"

namespace {

struct WindowCase {
  const char* name;
  std::function<void()> run;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<WindowCase>& info) {
  return info.param.name;
}

std::vector<WindowCase> Cases() {
  return {
      {"VLX045",
       [] {
         kd70::VLX.USUARIO = "admin";
         kd70::VLX.APLICACION = std::string(admin::kDemoApplication);
         kd70::VLX.GRUPO = "ADM";
         kd70::VLX.PROCESO = "zorva:BrwRSO";
         std::vector<vlx::VlxQueueCtl> controls;
         for (const char* name : {"?Select", "?Insert:2", "?Change:3", "?Delete:4",
                                  "?RSO:CODACCIDENTE", "?Button9", "?Button12"}) {
           controls.push_back({name});
         }
         vlx::VLX045(controls, {});
       }},
      {"O_CALENDAR", [] { vlx::O_CALENDAR(rt::Date::from_ymd(2026, 3, 17).value_or(rt::Date{})); }},
      // The longest month's name, and a date that takes a wide line.
      {"O_CALENDAR_Septiembre",
       [] { vlx::O_CALENDAR(rt::Date::from_ymd(2026, 9, 30).value_or(rt::Date{})); }},
      {"O_TRAERTF",
       [] { vlx::O_TRAERTF("MANUALRSO", admin::kDemoApplication, "ZORVA", "zorva:BrwRSO"); }},
      {"O_ENVIARMAIL",
       [] {
         vlx::MailDraft draft{"marta.rios@andina.example", "soporte@korvex.example",
                              "Requerimiento 12 asignado",
                              "Señora Marta:\n\nSu requerimiento número 12 fue asignado a "
                              "Carlos Andrés Rodríguez Peña.\n\nMesa de soporte"};
         vlx::compose_mail(draft, "Enviar correo", [](const vlx::MailDraft&) { return ""; });
       }},
  };
}

// These windows are drawn on SQLite only (the engine does not change a window).
class SuiteWindows : public ::testing::TestWithParam<WindowCase> {
 protected:
  void SetUp() override {
    std::string reason;
    database_ = testdb::ScratchDatabase::create(sqldb::Engine::kSqlite, reason);
    ASSERT_NE(database_, nullptr) << reason;
    sqldb::set_database(database_->setting());
    std::string message;
    ASSERT_TRUE(kd70::EnsureSchema(*sqldb::thread_connection(), 2026, message)) << message;
    admin::DemoOptions options;
    options.password = "clave-de-prueba";
    options.this_year = 2026;
    admin::DemoResult result;
    ASSERT_TRUE(admin::LoadDemo(options, result, message)) << message;
    // Nothing is found, so nothing is started: the window says so instead.
    vlx::set_document_opener([](std::string_view) { return 2; });
  }
  void TearDown() override {
    vlx::set_document_opener({});
    sqldb::close_thread_connection();
  }

  std::unique_ptr<testdb::ScratchDatabase> database_;
};

TEST_P(SuiteWindows, NothingOutsideItsWindowOverlappedOrCut) {
  const WindowCase& c = GetParam();
  screen_test::WindowsOnScreen screen;
  const rt::ThreadNumber thread = rt::start(c.run, 60000);
  ASSERT_NE(thread, 0);
  qtfe::WindowView* view = screen.Shown(thread);
  ASSERT_NE(view, nullptr);
  SCOPED_TRACE(view->windowTitle().toStdString());
  EXPECT_FALSE(view->windowTitle().isEmpty());
  for (const std::string& problem : screen_test::LayoutProblems(*view)) {
    ADD_FAILURE() << problem;
  }
  EXPECT_TRUE(screen.PicturesSaved(1));
  EXPECT_TRUE(screen.CloseAll(thread));
}

INSTANTIATE_TEST_SUITE_P(Demo, SuiteWindows, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
