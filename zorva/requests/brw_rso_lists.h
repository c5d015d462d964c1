#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/appkit/browse_manager.h"
#include "platform/runtime/text.h"
#include "zorva/requests/staff_name.h"

namespace zorva {

// The request browse's settings, read once as the window opens.
struct BrwRsoSettings {
  rt::Text<4> solved;  // LOC:FILTRORSO: "S" hides the requests with a final response
  rt::Text<4> years;   // LOC:FILTRORSOANO: "S" this year, "A" this year and the one before
  rt::Text<40> staff;  // LOC:TPEMPLEADOS
  StaffTable table = StaffTable::kEmployees;
  // Non-zero: the browse lists this request alone (one chosen in the search).
  int32_t shown_request = 0;
};

// The requests: the filter from the settings at every fill; each row with its
// reviewer's name, its client and its contact.
class RequestList : public appkit::BrowseManager {
 public:
  RequestList(appkit::WindowManager& manager, data::View& view, rt::ControlId list,
              const BrwRsoSettings& settings);

  // The 21 row fields, the first 17 the list's columns; the reviewer windows
  // leave the contact's e-mail out.
  enum class ContactEmail { kListed, kLeftOut };
  void AddRowFields(ContactEmail email = ContactEmail::kListed);
  void ApplyFilter() override;
  // The reviewer, client and contact of every row of a page, read together.
  void NoteRowLookups() override;
  void FillRow() override;
  // Shift and a click on the top row: the list emptied and ordered by the
  // field of the clicked column.
  void OrderByColumn(int column);

  rt::Text<45> reviewer;   // LOC:REVISOR
  std::string order_text;  // the field label of the Shift-click ordering

 private:
  const BrwRsoSettings& settings_;
};

// The responses of the highlighted request: each row with its solver's name
// and its state's description.
class ResponseList : public appkit::BrowseManager {
 public:
  ResponseList(appkit::WindowManager& manager, data::View& view, rt::ControlId list,
               const BrwRsoSettings& settings);

  // The 17 row fields, the first 16 the list's columns.
  void AddRowFields();
  // Its key's order, the range of the highlighted request's responses, a
  // step locator and the row fields.
  void SetUpUnderRequests();
  // The solvers of every row of a page, read together.
  void NoteRowLookups() override;
  void FillRow() override;

  rt::Text<45> solver;  // LOC:SOLUCIONADOR
  rt::Text<10> state;   // LOC:ESTADO

 private:
  const BrwRsoSettings& settings_;
};

// "Ver Documento" and "Ver Respuesta" of the browses, once the window's
// fields were saved: the document, trimmed, becomes DocumentToOpen and goes
// to the document opener.
void OpenBrowseDocument(rt::WindowId window, std::string_view document);

}  // namespace zorva
