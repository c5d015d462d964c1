#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/search_terms.h"
#include "zorva/module/suite_services.h"
#include "zorva/module/window_frame.h"
#include "zorva/requests/staff_name.h"

namespace zorva {

inline constexpr const char* kSlcBusquedaProcedure = "zorva:SlcBusqueda";
// Ctrl+F opens the search from the request browse and the reviewer windows.
inline constexpr rt::KeyCode kSearchKey = rt::key::kCtrl | 'F';

// zorva:SlcBusqueda, "Buscar en el Soporte": the desk's requests found by the
// words of their description, documents, client, contact and responses,
// narrowed by client, reviewer, application, support type, state and dates,
// best match first. Enter or a double-click opens the request found in the
// request browse, or in the request form to view for a user who may not run
// the browse. Private responses are searched only for users who may change
// what the window shows (a right beyond viewing); others never find a
// request by them.
void SlcBusqueda();

class SlcBusquedaWindow : public Frame<> {
 public:
  SlcBusquedaWindow();

 protected:
  appkit::Level OpenWindow() override;
  void CloseWindow() override;
  appkit::Reply TakeEvent(const rt::Event& event) override;
  appkit::Reply TakeAccepted(const rt::Event& event) override;

 private:
  void BindFields();
  // A new search from the words and filters on screen.
  void Search();
  // The next page of the search in force, when there is one.
  void LoadMore();
  bool ReadPage();
  void ShowRows();
  void OpenChosen();
  void LookUpClient();
  void LookUpReviewer();
  void LookUpSupportType();
  kd70::SearchFilters FiltersOnScreen() const;

  // The window's locals (LOC:…).
  rt::Text<200> words_;
  rt::Text<20> client_;
  rt::Text<20> reviewer_;
  rt::Text<12> support_type_;
  rt::Text<20> application_;
  rt::Text<1> state_;
  rt::Date from_;
  rt::Date to_;
  std::string summary_;

  StaffTable staff_table_ = StaffTable::kEmployees;
  kd70::PrivateResponses private_ = kd70::PrivateResponses::kLeftOut;
  data::SearchQuery query_;
  kd70::SearchFilters filters_;
  std::vector<kd70::SearchHit> hits_;
  bool more_ = false;
  bool capped_ = false;
  bool files_open_ = false;
};

}  // namespace zorva
