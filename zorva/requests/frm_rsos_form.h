#pragma once

#include <string>

#include "platform/appkit/field_history.h"
#include "platform/appkit/file_dialog.h"
#include "platform/data/view.h"
#include "platform/runtime/text.h"
#include "zorva/module/thread_life.h"
#include "zorva/module/window_frame.h"
#include "zorva/requests/frm_rsos_attachments.h"
#include "zorva/requests/staff_name.h"

namespace zorva {

inline constexpr const char* kFrmRsosProcedure = "zorva:FrmRSOS";

// The response form's views on its thread: the responses the numbering
// statement reads, the response's attachments.
struct FrmRsosViews : ThreadViews {
  data::View responses{kd70::Access().RSOS};
  data::View attachments{kd70::Access().RSOA};
  void Close() override {
    responses.Close();
    attachments.Close();
  }
};

// Adds, changes, deletes or shows one response of the request in this
// thread's RSO buffer: who solved it and when, the time spent, the kind of
// solution and the modification or proposal it refers to, its state, its
// document, its conclusion and its attached files.
class FrmRSOSWindow : public Frame<appkit::UpdateForm> {
 public:
  FrmRSOSWindow();

 protected:
  appkit::Level OpenWindow() override;
  void FinishOpening() override;
  appkit::Level PrimeRecord() override;
  void PrimeFields() override;
  appkit::Reply TakeAccepted(const rt::Event& event) override;
  // A reload after a conflict: the solver's name and the solution type's
  // controls as the stored response has them.
  void RecordReloaded() override;

 private:
  void BindFields();
  void AddHistoryFields();
  appkit::Level OpenRelations();
  // Leaves the request's support type in the TSP buffer (cleared when not found).
  void ReadSupportType();
  // The modification controls show, and the code is required, unless the
  // solution is direct.
  void ApplySolutionTypeRule();
  // A new response's document follows its solver, unless one was chosen.
  void AutomaticDocument();
  // Insert, change and delete of attachments the user may not do, and the
  // list's context menu when any is withdrawn.
  void WithdrawAttachmentActions();

  void SolverAccepted();
  void ChooseSolverButton();
  // Opens the staff lookup; true when a code was chosen into the solver.
  bool ChooseSolver();
  // Fetches the solver's code into the staff buffer; true when found.
  bool FetchSolver();
  void CodeAccepted();
  void ChooseCodeButton();
  // Opens the lookup of the solution type's codes; nothing for a direct one.
  enum class CodeLookup { kNone, kChosen, kCancelled };
  CodeLookup ChooseCode();
  void ChooseDocument();
  void OpenDocument();

  rt::ControlId id(const char* use_name) const { return control(use_name); }

  FrmRsosViews& views_;
  appkit::FieldHistory history_;
  ResponseAttachments attachments_;
  appkit::FileDialogClass document_dialog_;
  std::string request_number_;  // the request's number, shown above the sheet
  rt::Text<35> nmbsol_;         // LOC:NMBSOL, the solver's name
  rt::Text<40> tpempleados_;    // LOC:TPEMPLEADOS
  StaffTable staff_ = StaffTable::kEmployees;
  std::string saved_document_;  // the document as chosen: at opening and after each dialog
  bool priming_failed_ = false;
};

}  // namespace zorva
