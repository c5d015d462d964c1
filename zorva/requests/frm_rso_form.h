#pragma once

#include <string>
#include <vector>

#include "platform/appkit/browse_manager.h"
#include "platform/appkit/edit_in_place.h"
#include "platform/appkit/field_history.h"
#include "platform/appkit/file_dialog.h"
#include "platform/appkit/update_form.h"
#include "platform/data/view.h"
#include "platform/runtime/text.h"
#include "zorva/module/thread_life.h"
#include "zorva/module/window_frame.h"
#include "zorva/requests/staff_name.h"

namespace zorva {

inline constexpr const char* kFrmRsoProcedure = "zorva:FrmRSO";

// The form's lists read through views of their own on each thread.
struct FrmRsoViews : ThreadViews {
  data::View attachments{kd70::Access().RSOA};
  data::View history{kd70::Access().RSOH};
  void Close() override {
    attachments.Close();
    history.Close();
  }
};

// A new attachment row belongs to the request on the form.
class RequestAttachmentEditor : public appkit::EditInPlace {
 public:
  using EditInPlace::EditInPlace;
  void PrimeRecord() override;
};

// The request's assignments, each with its reviewer's employee record.
class AssignmentHistoryList : public appkit::BrowseManager {
 public:
  using BrowseManager::BrowseManager;
  void FillRow() override;
};

// The request form: one RSO row inserted, changed, deleted or viewed, with
// its attachments edited in place and its assignment history.
class FrmRsoWindow : public Frame<appkit::UpdateForm> {
 public:
  FrmRsoWindow();

  appkit::Reply TakeAccepted(const rt::Event& event) override;
  appkit::Reply TakeCompleted() override;

 protected:
  appkit::Level OpenWindow() override;
  void FinishOpening() override;
  void CloseWindow() override;
  void PrimeFields() override;
  // A reload after a conflict: the names and records the request names, and
  // its history, as they now are.
  void RecordReloaded() override;

 private:
  static FrameDefinition Definition();
  void BindControls();
  void SetUpLists();
  void ReadRelatedRecords();
  void LockForReviewer();
  void WithdrawAttachmentActions();

  void ShowValues() { window().display(); }
  // False when a typed value is refused (its message shown, the focus on it).
  bool ReadValues() { return window().update(); }
  bool Blank(rt::ControlId control, std::string_view value) const;
  void FocusBack(const char* use_name);

  void GuardedDocumentName();
  void BuildDocumentName();

  void ChooseDate();
  void CheckContact();
  void LookUpContact();
  void CheckSupportType();
  void LookUpSupportType();
  // The staff check of a receiver or reviewer code; true when a name was
  // built (the code was found or chosen).
  bool CheckStaff(rt::Text<20>& code, const char* use_name, rt::Text<30>& name);
  // The staff lookup; true when a row was chosen.
  bool LookUpStaff();
  void LookUpStaffInto(rt::Text<20>& code, rt::Text<30>& name);
  void ChooseDocument();
  void OpenDocument(std::string_view document);

  FrmRsoViews& views_;
  appkit::FieldHistory field_history_;
  appkit::BrowseManager attachments_;
  AssignmentHistoryList history_;
  RequestAttachmentEditor editor_;
  appkit::FileDialogClass document_chooser_;
  StaffTable staff_table_ = StaffTable::kEmployees;
  rt::Text<40> staff_type_;       // LOC:TPEMPLEADOS
  rt::Text<30> receiver_name_;    // LOC:NMBREC
  rt::Text<30> reviewer_name_;    // LOC:NMBRVS
  rt::Text<2000> document_base_;  // LOC:DOCTOBASE
  int opening_request_ = 0;
  std::vector<data::FileManager*> opened_files_;  // closed again with the window
};

}  // namespace zorva
