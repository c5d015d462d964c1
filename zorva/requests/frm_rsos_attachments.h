#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/browse_manager.h"
#include "platform/appkit/edit_in_place.h"
#include "platform/data/view.h"

namespace zorva {

// The files attached to the response standing in this thread's RSOS buffer:
// a list over a view of RSOA, limited before every fill to the response's
// request and number. Once editable, its rows are edited in place and written
// as they are left (the response's own save does not wait for them).
class ResponseAttachments : public appkit::BrowseManager {
 public:
  ResponseAttachments(appkit::WindowManager& manager, data::View& view, rt::ControlId list);

  // The cells' editors: the file's path with a chooser, its original name.
  static std::vector<appkit::CellEditor> Editors();
  // "A.CODACCIDENTE = 125 AND A.CNS  = 3"
  static std::string Condition(int request, int response);

  // The rows are edited in place through these controls.
  void MakeEditable(rt::ControlId insert, rt::ControlId change, rt::ControlId remove);

  void ApplyFilter() override;

 private:
  // A new row belongs to the response.
  class RowEditor : public appkit::EditInPlace {
   public:
    explicit RowEditor(appkit::BrowseManager& browse) : EditInPlace(browse, Editors()) {}
    void PrimeRecord() override;
  };

  std::optional<RowEditor> editor_;
};

}  // namespace zorva
