// The request form as the Qt front end draws it, opened to change request
// 500: every control of "General" inside its page, the buttons below the
// sheet. Under scripts/screenshot (ZORVA_SCREENSHOTS set) it also saves the
// window's picture.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string_view>
#include <vector>

#include "platform/qt/qt_front_end.h"
#include "platform/qt/screenshots.h"
#include "platform/qt/window_view.h"
#include "tests/zorva/requests/frm_rso_fixture.h"

namespace frm_rso_test {
namespace {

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

class FrmRsoOnScreen : public FrmRsoDatabaseTest {};

TEST_P(FrmRsoOnScreen, GeneralFitsItsPageAndTheButtonsStandBelowTheSheet) {
  qtfe::FrontEndSetup setup;
  qtfe::Screenshots* pictures = qtfe::Screenshots::from_environment(setup.screen());
  bool saved = false;
  if (pictures != nullptr) {
    QObject::connect(pictures, &qtfe::Screenshots::saved, [&saved] { saved = true; });
  }
  const rt::ThreadNumber thread = rt::start(FormFor(appkit::request::kChange), 25000);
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

  auto rect = [&](const char* use_name) {
    const QWidget* widget = view->control_widget(ControlId(use_name));
    EXPECT_NE(widget, nullptr) << use_name;
    return widget != nullptr ? InView(*view, *widget) : QRect();
  };
  const QRect page = rect(ui::kTabGeneral);
  for (const char* name : {ui::kDate,
                           ui::kCalendar,
                           ui::kTime,
                           ui::kClient,
                           ui::kContact,
                           ui::kContactLookup,
                           ui::kClientName,
                           ui::kApplication,
                           ui::kRequest,
                           ui::kSupportType,
                           ui::kSupportTypeLookup,
                           ui::kReceiver,
                           ui::kReceiverLookup,
                           ui::kReceiverName,
                           ui::kReviewerName,
                           ui::kDocumentChooser,
                           ui::kDocument,
                           ui::kDescription,
                           ui::kReviewer,
                           ui::kReviewerLookup}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(page.contains(rect(name)));
  }
  const QRect sheet = rect(ui::kSheet);
  for (const char* name : {ui::kShowDocument, ui::kOk, ui::kCancel, ui::kHelp}) {
    SCOPED_TRACE(name);
    const QRect button = rect(name);
    EXPECT_LT(sheet.bottom(), button.top());
    EXPECT_TRUE(view->rect().contains(button));
  }

  if (pictures != nullptr) {
    EXPECT_TRUE(QTest::qWaitFor([&saved] { return saved; }, kWaitMs));
  }
  ASSERT_TRUE(rt::post(view->id(), rt::Event::close_window()));
  EXPECT_TRUE(QTest::qWaitFor([thread] { return !rt::thread_running(thread); }, kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, FrmRsoOnScreen, ::testing::Values(sqldb::Engine::kSqlite),
                         ::testdb::engine_name);

}  // namespace
}  // namespace frm_rso_test
