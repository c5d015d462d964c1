/*
 * Builds a small window and an update form for the module's tests, and counts what happens to the
 * window's views. Each constructor hands the frame a procedure definition and a layout, then looks
 * its controls up by the same use names, so definition, layout and constructor must agree. The two
 * opening buttons pass through TakeAccepted to a numbered update window, and the number Run
 * returns is written into the answer control. The static counters and the opening hook are shared
 * by all threads.
 */
#include "tests/zorva/module/test_window.h"

#include <string>

#include "zorva/module/suite_services.h"

namespace zorva_test {
namespace {

rt::WindowDescription Layout() {
  rt::WindowDescription window;
  window.caption = kCaption;
  window.width = 280;
  window.height = 80;
  using rt::ControlKind;
  // Eight buttons 30 wide start every 33 units: the first at 4, the last at 4 + 7 * 33 = 235,
  // ending at 265 inside the width of 280.
  int x = 4;
  for (const char* button :
       {kInsert, kChange, kDelete, kButton1, kButton2, kOpen, kOpenForm, kClose}) {
    window.controls.push_back(
        rt::control(ControlKind::kButton, button).text(button).at(x, 8, 30, 14));
    x += 33;
  }
  window.controls.push_back(rt::control(ControlKind::kString, kAnswer).at(4, 30, 60, 10));
  return window;
}

zorva::FrameDefinition Definition() {
  zorva::FrameDefinition definition;
  definition.procedure = kProcedure;
  definition.securable = {kButton1, kButton2, kDelete};
  definition.insert_control = kInsert;
  definition.change_control = kChange;
  definition.delete_control = kDelete;
  return definition;
}

rt::WindowDescription FormLayout() {
  rt::WindowDescription window;
  window.caption = kFormCaption;
  window.width = 200;
  window.height = 60;
  using rt::ControlKind;
  window.controls.push_back(
      rt::control(ControlKind::kEntry, kCode).picture("@s12").at(4, 4, 60, 10));
  window.controls.push_back(
      rt::control(ControlKind::kEntry, kDescription).picture("@s40").at(70, 4, 120, 10));
  window.controls.push_back(
      rt::control(ControlKind::kButton, kOk).text("&Aceptar").at(4, 30, 40, 14));
  window.controls.push_back(
      rt::control(ControlKind::kButton, kCancel).text("&Cancelar").at(50, 30, 40, 14));
  return window;
}

zorva::FrameDefinition FormDefinition() {
  zorva::FrameDefinition definition;
  definition.procedure = kFormProcedure;
  definition.securable = {kDescription};
  return definition;
}

}  // namespace

std::atomic<int> TestViews::closes{0};
std::atomic<int> TestViews::destroyed{0};
std::atomic<int> TestWindow::update_request{-1};
std::function<void()> TestWindow::during_opening;
std::atomic<int> TestForm::primed{0};

TestViews::TestViews() : requests(kd70::Access().RSO), responses(kd70::Access().RSOS) {}

TestViews::~TestViews() {
  ++destroyed;
}

// Runs more than once on the same set, from each window's CloseWindow and again at the thread's
// end, so it must accept views that are already closed.
void TestViews::Close() {
  requests.Close();
  responses.Close();
  ++closes;
}

// views_ refers to the set bound to this thread, not to one the window owns: a second TestWindow
// on the same thread gets the first one's set.
TestWindow::TestWindow()
    : Frame(Definition(), Layout()), views_(zorva::BindThreadViews<TestViews>(kProcedure)) {
  SetCancelControl(control(kClose));
  // Update window 1 opens nothing: it notes the request it was given and answers completed at
  // once.
  AddUpdateWindow(1, [] {
    update_request = kd70::GlobalRequest;
    kd70::GlobalResponse = kd70::kRequestCompleted;
  });
  AddUpdateWindow(2, &PruebaForm);
}

appkit::Level TestWindow::OpenWindow() {
  // The hook runs to its end on the window's own thread before the relation is opened.
  if (during_opening) {
    during_opening();
  }
  return OpenRelation(kd70::Relate().RSO);
}

void TestWindow::CloseWindow() {
  views_.Close();
}

appkit::Reply TestWindow::TakeAccepted(const rt::Event& event) {
  if (event.control == control(kOpen)) {
    const int answer = Run(1, appkit::request::kChange);
    window().set_text(control(kAnswer), std::to_string(answer));
    return appkit::Reply::kConsumed;
  }
  if (event.control == control(kOpenForm)) {
    const int answer = Run(2, appkit::request::kInsert);
    window().set_text(control(kAnswer), std::to_string(answer));
    return appkit::Reply::kConsumed;
  }
  return Frame::TakeAccepted(event);
}

void PruebaMarco() {
  zorva::RunWindow<TestWindow>();
}

}  // namespace zorva_test

namespace zorva_test {

TestForm::TestForm() : Frame(FormDefinition(), FormLayout(), kd70::Access().TSP) {
  window().bind(control(kCode), kd70::TSP.COD_SOPORTE);
  window().bind(control(kDescription), kd70::TSP.DESCRIPCION);
  SetOkControl(control(kOk));
  SetCancelControl(control(kCancel));
}

void PruebaForm() {
  zorva::RunWindow<TestForm>();
}

}  // namespace zorva_test
