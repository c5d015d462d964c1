/*
 * Drives the entry of one response, from numbering a new record to choosing its solver, code and
 * documents. Opening goes in a fixed order: relations, field bindings, record, window, then the
 * values derived from the record. Controls work on the RSOS buffer of the thread, and
 * TakeAccepted() sends each accepted control to the method that checks it or opens a lookup.
 * Lookups hand their choice back through the table buffers and a global response code. The
 * solver's name, the visibility of the code controls and the proposed document name are derived,
 * so they are worked out again when their sources change.
 */
#include "zorva/requests/frm_rsos_form.h"

#include "platform/runtime/clock.h"
#include "platform/runtime/current_dir.h"
#include "zorva/module/module_objects.h"
#include "zorva/module/suite_services.h"
#include "zorva/requests/document_opener.h"
#include "zorva/requests/frm_rsos_numbering.h"
#include "zorva/requests/response_state.h"
#include "zorva/windows/frm_rsos_window.h"

namespace zorva {
namespace {

namespace ui = frm_rsos;

constexpr std::size_t kNameWidth = 35;
// Upper case, because SolutionType() folds the stored text before comparing: the initial "Directa"
// becomes "DIRECTA" and matches kDirect.
constexpr std::string_view kDirect = "DIRECTA";
constexpr std::string_view kModification = "MODIFICACION";
constexpr std::string_view kProposal = "PROPUESTA";
constexpr std::string_view kDirectType = "Directa";

FrameDefinition Definition() {
  FrameDefinition definition;
  definition.procedure = kFrmRsosProcedure;
  definition.securable = {
      ui::kCns,    ui::kFecSol, ui::kButton5, ui::kHoraSolucion, ui::kIdFuncionario, ui::kButton6,
      ui::kTiempo, ui::kCodMdf, ui::kButton7, ui::kLookupFile,   ui::kCodDocto,      ui::kInsert,
      ui::kChange, ui::kDelete, ui::kButton8, ui::kOk,           ui::kCancel,        ui::kHelp};
  definition.insert_control = ui::kInsert;
  definition.change_control = ui::kChange;
  definition.delete_control = ui::kDelete;
  return definition;
}

// The window with the attachment list's cell editors.
rt::WindowDescription Description() {
  rt::WindowDescription description = ui::Layout();
  appkit::EditInPlace::Describe(description, ui::kList, ResponseAttachments::Editors());
  return description;
}

// The solution type as the rules compare it: trimmed, in upper case.
std::string SolutionType() {
  return rt::upper(rt::clip(kd70::RSOS.TPSOLUCION.str()));
}

// Reads the response left by the last lookup, so it must be asked straight after AskLookup(),
// before another request can replace it.
bool Chosen() {
  return GlobalRequests().Response() == appkit::response::kCompleted;
}

void AskLookup(void (*lookup)()) {
  GlobalRequests().SetRequest(appkit::request::kSelect);
  lookup();
}

}  // namespace

// Members are initialised in the order the class declares them, so views_ must be declared ahead
// of attachments_, which takes its view from it.
FrmRSOSWindow::FrmRSOSWindow()
    : Frame(Definition(), Description(), kd70::Access().RSOS),
      views_(BindThreadViews<FrmRsosViews>(kFrmRsosProcedure)),
      history_(*this, kd70::Access().RSOS),
      attachments_(*this, views_.attachments, control(ui::kList)) {}

appkit::Level FrmRSOSWindow::OpenWindow() {
  AddHistoryFields();
  SetCancelControl(id(ui::kCancel));
  if (const appkit::Level level = OpenRelations(); level != appkit::Level::kBenign) {
    return level;
  }
  BindFields();
  // A view gets no OK control, no record preparation and no row editing. For the other requests,
  // any level but benign from PrepareRecord() ends the opening as fatal.
  const bool view_only = Request() == appkit::request::kView;
  if (!view_only) {
    SetOkControl(id(ui::kOk));
    if (PrepareRecord() != appkit::Level::kBenign) {
      return appkit::Level::kFatal;
    }
    attachments_.MakeEditable(id(ui::kInsert), id(ui::kChange), id(ui::kDelete));
  }
  request_number_ = std::to_string(kd70::RSO.CODACCIDENTE);
  Open();
  tpempleados_ = ReadStaffTypeSetting();
  staff_ = StaffTableOf(tpempleados_.str());
  // Taken after the record is prepared, so it holds the name the record opens with.
  // AutomaticDocument() leaves the field alone while it still holds this name.
  saved_document_ = std::string(rt::clip(kd70::RSOS.CODDOCTO.str()));
  nmbsol_ = StaffDisplayName(staff_, kd70::RSOS.IDFUNCIONARIO.str(), kNameWidth);
  // Before the restrictions: a restricted modification control stays as they leave it.
  ApplySolutionTypeRule();
  return appkit::Level::kBenign;
}

// The solver's name and the state of the code controls are not stored in the record, so they would
// still describe the old values if they were not derived again here.
void FrmRSOSWindow::RecordReloaded() {
  nmbsol_ = StaffDisplayName(staff_, kd70::RSOS.IDFUNCIONARIO.str(), kNameWidth);
  ApplySolutionTypeRule();
}

void FrmRSOSWindow::FinishOpening() {
  // The dialog need not keep the directory, since ChooseDocument() remembers and restores it.
  document_dialog_.Init("Buscar Archivo", "All Files|*.*",
                        rt::FileDialogFlags{.keep_directory = false, .long_names = true});
  WithdrawAttachmentActions();
}

void FrmRSOSWindow::AddHistoryFields() {
  for (const char* use_name : {ui::kCodAccidente, ui::kCns, ui::kFecSol, ui::kHoraSolucion,
                               ui::kIdFuncionario, ui::kTiempo, ui::kPrivado, ui::kTpSolucion,
                               ui::kIndDefintiva, ui::kCodMdf, ui::kCodDocto, ui::kConclusion}) {
    history_.AddField(use_name);
  }
}

appkit::Level FrmRSOSWindow::OpenRelations() {
  kd70::RelationManagers& relate = kd70::Relate();
  for (data::RelationManager* relation :
       {&relate.DCM, &relate.EMP, &relate.FUN, &relate.MDF, &relate.PPT, &relate.RSO, &relate.RSOA,
        &relate.TSP, &relate.RSOS}) {
    // The first table that does not open ends the loop, and OpenWindow() returns its level before
    // fields are bound or a record is prepared.
    if (const appkit::Level level = OpenRelation(*relation); level != appkit::Level::kBenign) {
      return level;
    }
  }
  // Changes and deletes of the response follow its relations' rules.
  SetRelation(&relate.RSOS);
  return appkit::Level::kBenign;
}

// Most controls are bound to the RSOS buffer itself, while the request number and solver's name
// are members of the window. Code that changes a bound value calls display() to show it.
void FrmRSOSWindow::BindFields() {
  kd70::RsosRecord& rsos = kd70::RSOS;
  rt::Window& w = window();
  w.bind(id(ui::kRequestNumber), request_number_);
  w.bind(id(ui::kCodAccidente), rsos.CODACCIDENTE);
  w.bind(id(ui::kCns), rsos.CNS);
  w.bind(id(ui::kFecSol), rsos.FEC_SOL);
  w.bind(id(ui::kHoraSolucion), rsos.HORA_SOLUCION);
  w.bind(id(ui::kIdFuncionario), rsos.IDFUNCIONARIO);
  w.bind(id(ui::kNmbSol), nmbsol_);
  w.bind(id(ui::kTiempo), rsos.TIEMPO);
  w.bind(id(ui::kPrivado), rsos.PRIVADO);
  w.bind(id(ui::kTpSolucion), rsos.TPSOLUCION);
  w.bind(id(ui::kIndDefintiva), rsos.INDDEFINTIVA);
  w.bind(id(ui::kCodMdf), rsos.CODMDF);
  w.bind(id(ui::kCodDocto), rsos.CODDOCTO);
  w.bind(id(ui::kConclusion), rsos.CONCLUSION);
}

appkit::Level FrmRSOSWindow::PrimeRecord() {
  if (!RecordPrepared()) {
    return Frame::PrimeRecord();  // waits for the access check
  }
  // Read before priming, because the proposed document name takes its suffix from the TSP buffer.
  ReadSupportType();
  // PrimeFields() returns nothing, so it reports a failed numbering through this flag. It is
  // cleared first so an earlier failure does not count again, and becomes kFatal once the base
  // call has returned.
  priming_failed_ = false;
  if (const appkit::Level level = Frame::PrimeRecord(); level != appkit::Level::kBenign) {
    return level;
  }
  return priming_failed_ ? appkit::Level::kFatal : appkit::Level::kBenign;
}

void FrmRSOSWindow::ReadSupportType() {
  data::FileManager& types = kd70::Access().TSP;
  types.Clear();
  kd70::TSP.COD_SOPORTE = kd70::RSO.COD_SOPORTE;
  if (types.Fetch("TSP:TSPLLAVE") != appkit::Level::kBenign) {
    // Without a matching support type the buffer is emptied, so no suffix from another record gets
    // into the document name.
    types.Clear();
  }
}

void FrmRSOSWindow::PrimeFields() {
  const std::int32_t request = kd70::RSO.CODACCIDENTE;
  std::int32_t next = 0;
  // The number is obtained before the buffer is cleared, so a failure here leaves RSOS as it was.
  if (NextResponseNumber(views_.responses, request, next) != appkit::Level::kBenign) {
    priming_failed_ = true;
    return;
  }
  kd70::Access().RSOS.Clear();
  kd70::RsosRecord& rsos = kd70::RSOS;
  // Date and time are read once, so the solution and answer stamps of a new response agree.
  const rt::Date today = rt::today();
  const rt::ClockTime now = rt::clock();
  rsos.CODACCIDENTE = request;
  rsos.CNS = next;
  rsos.FEC_SOL = today;
  rsos.HORA_SOLUCION = now;
  rsos.TPSOLUCION = kDirectType;
  rsos.IDFUNCIONARIO = kd70::RSO.REVISOR.str();
  rsos.INDDEFINTIVA = response_state::kWaitingForDesk;
  rsos.FECHA_RTA_DATE = today;
  rsos.FECHA_RTA_TIME = now;
  // Last, because the name is built from the request, solver and response number set above.
  AutomaticDocument();
}

void FrmRSOSWindow::AutomaticDocument() {
  if (Request() != appkit::request::kInsert || rt::is_blank(kd70::RSOS.IDFUNCIONARIO.str())) {
    return;
  }
  const std::string document(rt::clip(kd70::RSOS.CODDOCTO.str()));
  // A saved name still in the field is kept: with "a.doc" saved and "a.doc" in the field, nothing
  // changes. If the saved name is blank or the field differs from it, a new name replaces the
  // field's content.
  if (!rt::is_blank(saved_document_) && saved_document_ == document) {
    return;
  }
  kd70::RSOS.CODDOCTO =
      AutomaticDocumentName(DocumentPath.str(), kd70::RSOS.CODACCIDENTE,
                            kd70::RSOS.IDFUNCIONARIO.str(), kd70::RSOS.CNS, kd70::TSP.SUFIJO.str());
  window().display();
}

void FrmRSOSWindow::ApplySolutionTypeRule() {
  rt::Window& w = window();
  const rt::ControlId prompt = id(ui::kCodMdfPrompt);
  const rt::ControlId code = id(ui::kCodMdf);
  const rt::ControlId button = id(ui::kButton7);
  // Everything is shown and required first, then taken back for a direct solution, so the rule
  // gives the same result whichever type was set before. Clearing the required flag also lets
  // CodeAccepted() pass a blank code.
  w.unhide(prompt);
  w.unhide(code);
  w.unhide(button);
  w.set_required(code, true);
  if (SolutionType() == kDirect) {
    w.hide(prompt);
    w.hide(code);
    w.hide(button);
    w.set_required(code, false);
  }
  w.display();
}

void FrmRSOSWindow::WithdrawAttachmentActions() {
  struct Withdrawal {
    appkit::BrowseAction action;
    const char* button;
    bool right;
  };
  // The rights of this window's own access check: the sign-in globals hold
  // whichever check ran last, on any thread.
  const vlx::ProcedureRights rights = vlx::ThreadRights();
  const Withdrawal withdrawals[] = {
      {appkit::BrowseAction::kInsert, ui::kInsert, rights.A_ADI == 1},
      {appkit::BrowseAction::kChange, ui::kChange, rights.A_MOD == 1},
      {appkit::BrowseAction::kDelete, ui::kDelete, rights.A_BOR == 1},
  };
  // With a sum of zero, rights withdraw nothing and only hidden buttons count. With a sum above
  // zero, A_ADI at 1 and the other two at 0, insert stays if its button is visible, while change
  // and delete go.
  const bool by_rights = RightsSum() > 0;
  bool withdrawn = false;
  for (const Withdrawal& withdrawal : withdrawals) {
    const bool lacks_right = by_rights && !withdrawal.right;
    const bool hidden = window().state(id(withdrawal.button)).hidden;
    if (lacks_right || hidden) {
      attachments_.RemoveAction(withdrawal.action);
      withdrawn = true;
    }
  }
  // One withdrawn action is enough to remove the whole context menu.
  if (withdrawn) {
    attachments_.RemoveContextMenu();
  }
}

appkit::Reply FrmRSOSWindow::TakeAccepted(const rt::Event& event) {
  const rt::ControlId accepted = event.control;
  // OpenWindow() sets no OK control for a view, so OK is handled here and simply closes the
  // window.
  if (accepted == id(ui::kOk) && Request() == appkit::request::kView) {
    Close();
    return appkit::Reply::kConsumed;
  }
  if (accepted == id(ui::kIdFuncionario)) {
    SolverAccepted();
  } else if (accepted == id(ui::kTpSolucion)) {
    ApplySolutionTypeRule();
  } else if (accepted == id(ui::kCodMdf)) {
    CodeAccepted();
  } else if (accepted == id(ui::kButton5) || accepted == id(ui::kButton6) ||
             accepted == id(ui::kButton7) || accepted == id(ui::kLookupFile) ||
             accepted == id(ui::kButton8)) {
    // Typed values must reach the buffer before a button works on it; when one is refused, the
    // button does nothing more.
    if (!window().update()) {
      return appkit::Reply::kConsumed;
    }
    if (accepted == id(ui::kButton5)) {
      kd70::RSOS.FEC_SOL = vlx::O_CALENDAR(kd70::RSOS.FEC_SOL);
      window().display();
    } else if (accepted == id(ui::kButton6)) {
      ChooseSolverButton();
    } else if (accepted == id(ui::kButton7)) {
      ChooseCodeButton();
    } else if (accepted == id(ui::kLookupFile)) {
      ChooseDocument();
    } else {
      OpenDocument();
    }
  } else {
    return Frame::TakeAccepted(event);
  }
  return appkit::Reply::kConsumed;
}

// Looks the code up in the table staff_ selects. The record found stays in that table's buffer,
// where StaffNameInRecord() reads the name.
bool FrmRSOSWindow::FetchSolver() {
  const std::string code = kd70::RSOS.IDFUNCIONARIO.str();
  if (staff_ == StaffTable::kStaffMembers) {
    kd70::FUN.IDFUNCIONARIO = code;
    return kd70::Access().FUN.Fetch("FUN:FUNLLAVE") == appkit::Level::kBenign;
  }
  kd70::EMP.IDEMPLEADO = code;
  return kd70::Access().EMP.Fetch("EMP:EMPLLAVE") == appkit::Level::kBenign;
}

// The lookup leaves its chosen row in the FUN or EMP buffer, from which the code is copied. A
// cancel returns false and leaves the response's code alone.
bool FrmRSOSWindow::ChooseSolver() {
  if (staff_ == StaffTable::kStaffMembers) {
    AskLookup(&tavi1::BRWFUN);
    if (Chosen()) {
      kd70::RSOS.IDFUNCIONARIO = kd70::FUN.IDFUNCIONARIO.str();
      return true;
    }
    return false;
  }
  AskLookup(&pex::SLCEMP);
  if (Chosen()) {
    kd70::RSOS.IDFUNCIONARIO = kd70::EMP.IDEMPLEADO.str();
    return true;
  }
  return false;
}

void FrmRSOSWindow::SolverAccepted() {
  if (!rt::is_blank(kd70::RSOS.IDFUNCIONARIO.str())) {
    // The lookup opens only when the typed code is not found. If it is cancelled too, focus
    // returns to the code, and neither name nor document changes.
    if (!FetchSolver() && !ChooseSolver()) {
      window().select(id(ui::kIdFuncionario));
      return;
    }
    nmbsol_ = StaffNameInRecord(staff_, kNameWidth);
  }
  AutomaticDocument();
  window().display();
}

void FrmRSOSWindow::ChooseSolverButton() {
  ChooseSolver();
  // After a cancel the buffer holds the record last read.
  nmbsol_ = StaffNameInRecord(staff_, kNameWidth);
  AutomaticDocument();
  window().display();
}

FrmRSOSWindow::CodeLookup FrmRSOSWindow::ChooseCode() {
  const std::string type = SolutionType();
  if (type == kModification) {
    AskLookup(&fando::BRWMDF);
    if (!Chosen()) {
      return CodeLookup::kCancelled;
    }
    kd70::RSOS.CODMDF = kd70::MDF.CODMDF.str();
    return CodeLookup::kChosen;
  }
  if (type == kProposal) {
    AskLookup(&crola::BRWPPT);
    if (!Chosen()) {
      return CodeLookup::kCancelled;
    }
    kd70::RSOS.CODMDF = kd70::PPT.CODPPT.str();
    return CodeLookup::kChosen;
  }
  // Other types, direct ones included, have no lookup. This differs from a cancel, so
  // CodeAccepted() does not send the focus back.
  return CodeLookup::kNone;
}

void FrmRSOSWindow::CodeAccepted() {
  const rt::ControlId code_control = id(ui::kCodMdf);
  const std::string code = kd70::RSOS.CODMDF.str();
  if (rt::is_blank(code) && !window().state(code_control).required) {
    return;
  }
  const std::string type = SolutionType();
  // Starts true so that a type with no table of its own accepts its code unchecked.
  bool found = true;
  if (type == kModification) {
    kd70::MDF.CODMDF = code;
    found = kd70::Access().MDF.Fetch("MDF:MDFLLAVE") == appkit::Level::kBenign;
  } else if (type == kProposal) {
    kd70::PPT.CODPPT = code;
    found = kd70::Access().PPT.Fetch("PPT:PPTLLAVE") == appkit::Level::kBenign;
  }
  // For a modification whose code is not in MDF, the lookup opens: a choice replaces the code, a
  // cancel returns the focus to it.
  if (!found && ChooseCode() == CodeLookup::kCancelled) {
    window().select(code_control);
    return;
  }
  window().display();
}

void FrmRSOSWindow::ChooseCodeButton() {
  ChooseCode();
  window().display();
}

void FrmRSOSWindow::ChooseDocument() {
  // The current directory belongs to the whole process, so it is put back once the dialog is done.
  const std::string remembered = rt::current_directory();
  const std::string folder(rt::clip(DocumentPath.str()));
  if (!folder.empty()) {
    rt::set_current_directory(folder);
  }
  kd70::RSOS.CODDOCTO = document_dialog_.AskOrKeep(kd70::RSOS.CODDOCTO.str());
  window().display();
  rt::set_current_directory(remembered);
  // The result now counts as the saved name, so if it is not blank, a later change of solver does
  // not replace it.
  saved_document_ = std::string(rt::clip(kd70::RSOS.CODDOCTO.str()));
}

void FrmRSOSWindow::OpenDocument() {
  // The button's path through TakeAccepted() has already called update(), so a name just typed is
  // the one used.
  DocumentToOpen = rt::clip(kd70::RSOS.CODDOCTO.str());
  AbrirDocumento(window().id(), rt::clip(DocumentToOpen.str()));
}

}  // namespace zorva
