#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/appkit/header_sort.h"
#include "zorva/module/window_frame.h"
#include "zorva/requests/brw_rso_browse.h"
#include "zorva/requests/brw_rso_lists.h"
#include "zorva/reviewer/reviewer_filter.h"

namespace zorva {

inline constexpr const char* kBrwRsoRptaProcedure = "zorva:BrwRSOrpta";
inline constexpr const char* kSlcRsoRptaProcedure = "zorva:SlcRSOrpta";

// The request browse's request list with the reviewer windows' filter, for
// one reviewer fixed when the list is made.
class ReviewerRequestList : public RequestList {
 public:
  ReviewerRequestList(appkit::WindowManager& manager, data::View& view, rt::ControlId list,
                      const BrwRsoSettings& settings, std::string reviewer, ReviewerRequests which);

  void ApplyFilter() override;

 private:
  std::string reviewer_;
  ReviewerRequests which_;
};

// What sets the two reviewer windows apart.
struct ReviewerKind {
  const char* procedure;
  rt::WindowDescription layout;
  // The reviewer the requests are listed for, for the life of the window.
  std::string reviewer;
  ReviewerRequests which;
  // The working browse changes the request and its responses; the query
  // only looks.
  bool updates;
  // The request highlighted as the window opens (0: the first one).
  int32_t shown_request = 0;
};

// zorva:BrwRSOrpta and zorva:SlcRSOrpta: one reviewer's requests with the
// highlighted one's client, contact and reviewer and its responses below,
// their documents; the working browse also reassigns the request through the
// request form and records responses through the response form.
class ReviewerWindow : public Frame<> {
 public:
  explicit ReviewerWindow(ReviewerKind kind);

  appkit::Reply TakeEvent(const rt::Event& event) override;

 protected:
  appkit::Level OpenWindow() override;
  void FinishOpening() override;
  void CloseWindow() override;
  appkit::Reply TakeAccepted(const rt::Event& event) override;
  appkit::Reply TakeWindowEvent(const rt::Event& event) override;

 private:
  appkit::Level OpenFiles();
  void BindFields();
  void SetUpRequests();
  void SetUpResponses();
  void WithdrawActions();
  void EnableButtons();
  void ReassignRequest();

  bool updates_;
  int32_t shown_request_;
  BrwRsoViews& views_;
  BrwRsoSettings settings_;
  ReviewerRequestList requests_;
  ResponseList responses_;
  appkit::HeaderSort request_sort_;
  appkit::HeaderSort response_sort_;
  bool files_open_ = false;
};

}  // namespace zorva
