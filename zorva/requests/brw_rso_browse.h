#pragma once

#include <cstdint>
#include <string>

#include "platform/appkit/header_sort.h"
#include "platform/data/view.h"
#include "platform/runtime/threads.h"
#include "zorva/module/thread_life.h"
#include "zorva/module/window_frame.h"
#include "zorva/requests/brw_rso_lists.h"

namespace zorva {

// The procedure name the request browse opens under.
inline constexpr const char* kBrwRsoProcedure = "zorva:BrwRSO";

// The request browse's views on a thread.
struct BrwRsoViews : ThreadViews {
  BrwRsoViews();
  void Close() override;

  data::View requests;   // RSO
  data::View responses;  // RSOS
};

// What the browse's update windows run: 1 the request form, 2 the response
// form.
struct BrwRsoForms {
  rt::Procedure request;
  rt::Procedure response;
};
BrwRsoForms DefaultBrwRsoForms();

// zorva:BrwRSO, "Requerimientos": the requests of the settings' years without
// a final response, the highlighted one's client, contact, reviewer and
// document, its responses below; opens the two forms, sends the assignment
// e-mail and opens the documents.
class BrwRSOWindow : public Frame<> {
 public:
  explicit BrwRSOWindow(BrwRsoForms forms = DefaultBrwRsoForms(), int32_t shown_request = 0);

  appkit::Reply TakeEvent(const rt::Event& event) override;
  int Run(int number, int request) override;

 protected:
  appkit::Level OpenWindow() override;
  void FinishOpening() override;
  void CloseWindow() override;
  appkit::Reply TakeAccepted(const rt::Event& event) override;
  appkit::Reply TakeNewSelection(const rt::Event& event) override;
  appkit::Reply TakeWindowEvent(const rt::Event& event) override;

 private:
  appkit::Level OpenFiles();
  void ReadSettings();
  void BindFields();
  void SetUpRequests();
  void SetUpResponses();
  // The second update triple follows the rights as the frame's first does.
  void ShowResponseButtonsByRights();
  void WithdrawActions();
  void EnableButtons();
  void SendAssignment();

  BrwRsoViews& views_;
  BrwRsoSettings settings_;
  RequestList requests_;
  ResponseList responses_;
  appkit::HeaderSort request_sort_;
  appkit::HeaderSort response_sort_;
  bool files_open_ = false;
};

}  // namespace zorva
