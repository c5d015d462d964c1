#include "tests/zorva/module/test_window.h"

#include <string>

#include "zorva/module/suite_services.h"

namespace zorva_test {
namespace {

rt::WindowDescription Layout() {
  rt::WindowDescription window;
  window.caption = kCaption;
  window.width = 240;
  window.height = 80;
  using rt::ControlKind;
  int x = 4;
  for (const char* button : {kInsert, kChange, kDelete, kButton1, kButton2, kOpen, kClose}) {
    window.controls.push_back(
        rt::control(ControlKind::kButton, button).text(button).at(x, 8, 30, 14));
    x += 33;
  }
  window.controls.push_back(rt::control(ControlKind::kString, kAnswer).at(4, 30, 60, 10));
  return window;
}

zorva::FrameSpec Spec() {
  zorva::FrameSpec spec;
  spec.procedure = kProcedure;
  spec.securable = {kButton1, kButton2, kDelete};
  spec.insert_control = kInsert;
  spec.change_control = kChange;
  spec.delete_control = kDelete;
  return spec;
}

}  // namespace

std::atomic<int> TestViews::closes{0};
std::atomic<int> TestViews::destroyed{0};
std::atomic<int> TestWindow::update_request{-1};

TestViews::TestViews() : requests(kd70::Access().RSO), responses(kd70::Access().RSOS) {}

TestViews::~TestViews() {
  ++destroyed;
}

void TestViews::Close() {
  requests.Close();
  responses.Close();
  ++closes;
}

TestWindow::TestWindow()
    : Frame(Spec(), Layout()), views_(zorva::BindThreadViews<TestViews>(kProcedure)) {
  SetCancelControl(control(kClose));
  AddUpdateWindow(1, [] {
    update_request = kd70::GlobalRequest;
    kd70::GlobalResponse = kd70::kRequestCompleted;
  });
}

appkit::Level TestWindow::OpenWindow() {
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
  return Frame::TakeAccepted(event);
}

void PruebaMarco() {
  zorva::RunWindow<TestWindow>();
}

}  // namespace zorva_test
