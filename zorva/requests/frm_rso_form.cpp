/*
 * Runs the form that edits one RSO row, beside an attachment list that can be updated and an
 * assignment history that cannot. Opening goes through the tables, the record, the lists, the
 * bindings and the related names, in that order. After that, accepted controls are sent to check
 * and lookup methods, which pass codes between RSO and the shared record buffers of PROT, TSP, EMP
 * and FUN. Several of them end by rebuilding a new request's document name, because its parts come
 * from the fields they change. The controls are bound to those same buffers, so changes appear
 * once the values are shown again.
 */
#include "zorva/requests/frm_rso_form.h"

#include <utility>

#include "platform/runtime/current_dir.h"
#include "zorva/requests/assignment_email.h"
#include "zorva/requests/brw_rso_actions.h"
#include "zorva/requests/document_opener.h"
#include "zorva/requests/frm_rso_document_name.h"
#include "zorva/requests/frm_rso_history.h"
#include "zorva/requests/request_priming.h"
#include "zorva/windows/frm_rso_window.h"

namespace zorva {
namespace {

namespace ui = frm_rso;
using appkit::BrowseAction;
using appkit::Level;
using appkit::Reply;
namespace request = appkit::request;
namespace response = appkit::response;

// Update windows: the contact and support-type lookups of the sibling modules.
constexpr int kContactLookup = 1;
constexpr int kSupportTypeLookup = 2;
// Matches the rt::Text<30> that CheckStaff and LookUpStaffInto write the name to.
constexpr std::size_t kStaffNameWidth = 30;

// The fields whose last saved value the history key brings back.
constexpr const char* kHistoryFields[] = {
    ui::kDate,        ui::kTime,        ui::kClient,      ui::kContact,
    ui::kApplication, ui::kRequest,     ui::kSupportType, ui::kReceiver,
    ui::kDocument,    ui::kDescription, ui::kReviewer,
};

// What a user opened from the reviewer browse may not touch: everything of
// the request but its client, its reviewer and the lists.
constexpr const char* kLockedForReviewer[] = {
    ui::kDate,     ui::kCalendar,        ui::kTime,
    ui::kContact,  ui::kContactLookup,   ui::kApplication,
    ui::kRequest,  ui::kSupportType,     ui::kSupportTypeLookup,
    ui::kReceiver, ui::kReceiverLookup,  ui::kDescription,
    ui::kDocument, ui::kDocumentChooser,
};

}  // namespace

void RequestAttachmentEditor::PrimeRecord() {
  // The request number comes from the shared RSO buffer, so that buffer must still hold this
  // form's request when an attachment is added.
  PrimeRequestAttachment(kd70::RSO.CODACCIDENTE);
}

void AssignmentHistoryList::FillRow() {
  data::FileManager& employees = kd70::Access().EMP;
  kd70::EMP.IDEMPLEADO = kd70::RSOH.IDCONTACTO;
  // An employee that is not found clears the buffer, so the row does not keep the name of the one
  // filled before. Every fill overwrites the shared EMP buffer.
  if (Lookups().Fetch(employees, "EMP:EMPLLAVE") != data::Level::kBenign) {
    employees.Clear();
  }
}

FrameDefinition FrmRsoWindow::Definition() {
  // The constructor calls this to build the argument for its Frame base, so it must not use the
  // window or its members, which do not exist yet.
  FrameDefinition definition;
  definition.procedure = kFrmRsoProcedure;
  definition.securable = {ui::kDate,
                          ui::kCalendar,
                          ui::kTime,
                          ui::kClient,
                          ui::kContact,
                          ui::kContactLookup,
                          ui::kRequest,
                          ui::kSupportType,
                          ui::kSupportTypeLookup,
                          ui::kReceiver,
                          ui::kReceiverLookup,
                          ui::kDocumentChooser,
                          ui::kDocument,
                          ui::kDescription,
                          ui::kReviewer,
                          ui::kReviewerLookup,
                          ui::kInsert,
                          ui::kChange,
                          ui::kDelete,
                          ui::kOpenAttachment,
                          ui::kShowDocument,
                          ui::kOk,
                          ui::kCancel,
                          ui::kHelp};
  definition.insert_control = ui::kInsert;
  definition.change_control = ui::kChange;
  definition.delete_control = ui::kDelete;
  return definition;
}

// Members are initialized in the order of their declaration, so views_ must be declared ahead of
// the two lists that take their views from it.
FrmRsoWindow::FrmRsoWindow()
    : Frame(Definition(), ui::Layout(), kd70::Access().RSO),
      views_(BindThreadViews<FrmRsoViews>(kFrmRsoProcedure)),
      field_history_(*this, kd70::Access().RSO),
      attachments_(*this, views_.attachments, control(ui::kAttachments)),
      history_(*this, views_.history, control(ui::kHistory)),
      editor_(attachments_, ui::AttachmentEditors()) {
  SetActionMessage(request::kView, "View Record");
  SetActionMessage(request::kInsert, "Insertando Incidentes/Accidentes");
  SetActionMessage(request::kChange, "Cambiando Incidentes/Accidentes");
  SetActionMessage(request::kDelete, "");
  // Run reaches these two lookups by number. The staff lookups are not registered here, because
  // the one to open depends on staff_table_; LookUpStaff calls them directly.
  AddUpdateWindow(kContactLookup, &mirt::SLCPROT);
  AddUpdateWindow(kSupportTypeLookup, &mirt::BRWTSP);
}

Level FrmRsoWindow::OpenWindow() {
  // Kept for the life of the window: LookUpStaff sets the request back from it after a staff
  // lookup, and BuildDocumentName uses it to recognize a new request.
  opening_request_ = Request();
  for (const char* field : kHistoryFields) {
    field_history_.AddField(field);
  }
  SetOkControl(control(ui::kOk));
  SetCancelControl(control(ui::kCancel));
  // DCM, EMP and RSO with their related tables, the others alone.
  kd70::RelationManagers& relate = kd70::Relate();
  kd70::FileManagers& files = kd70::Access();
  // Exactly one pointer of each pair is set, and the loop below relies on that to choose between
  // OpenRelation and a plain Open.
  const std::pair<data::FileManager*, data::RelationManager*> tables[] = {
      {&files.CIA, nullptr},  {nullptr, &relate.DCM}, {nullptr, &relate.EMP},
      {&files.FUN, nullptr},  {nullptr, &relate.RSO}, {&files.RSOA, nullptr},
      {&files.RSOH, nullptr}, {&files.TSP, nullptr}};
  for (const auto& [file, relation] : tables) {
    const Level level = relation != nullptr ? OpenRelation(*relation) : file->Open();
    if (level != Level::kBenign) {
      return level;
    }
    if (file != nullptr) {
      // Noted only after a successful open, so CloseWindow does not close a file that failed.
      // Tables opened through OpenRelation are not in this list.
      opened_files_.push_back(file);
    }
  }
  SetRelation(&relate.RSO);
  // Viewing skips the preparation; in the other modes any level but kBenign ends the opening. The
  // steps below read the RSO buffer, so they have to come after it.
  if (Request() != request::kView && PrepareRecord() != Level::kBenign) {
    return Level::kFatal;
  }
  SetUpLists();
  BindControls();
  window().enable(control(ui::kRequest));
  // While CODDOCTO equals this text, BuildDocumentName leaves the document alone. A new request
  // starts from the documents' folder, an existing one from its own document.
  document_base_ = Request() == request::kInsert ? DocumentPath.str() : kd70::RSO.CODDOCTO.str();
  ReadRelatedRecords();
  // Has to follow the enabling of ui::kRequest above, because that control is among those locked
  // for a reviewer.
  LockForReviewer();
  return Level::kBenign;
}

void FrmRsoWindow::CloseWindow() {
  for (data::FileManager* file : opened_files_) {
    file->Close();
  }
  // Emptied so that a second call does not close the same files again.
  opened_files_.clear();
}

void FrmRsoWindow::PrimeFields() {
  PrimeRequestFields();
}

void FrmRsoWindow::SetUpLists() {
  data::FileManager& rso = kd70::Access().RSO;
  data::FileManager& rsoa = kd70::Access().RSOA;
  data::FileManager& rsoh = kd70::Access().RSOH;

  attachments_.AddSortOrder(*rsoa.table().find_key("RSOA:RSOALLAVE1"));
  // The range follows the request number in the RSO buffer, so the list holds the attachments of
  // this request alone.
  attachments_.AddRange("RSOA:CODACCIDENTE", rso, "RSO:CODACCIDENTE");
  for (const char* label : {"RSOA:CNS", "RSOA:ARCHIVO", "RSOA:ORIGINAL", "RSOA:CODACCIDENTE"}) {
    attachments_.AddField(rsoa, label);
  }
  attachments_.AddStepLocator();
  // A viewed request gets no update controls at all; in the other modes the three buttons are tied
  // to the list, and WithdrawAttachmentActions may still take actions away later.
  if (Request() == request::kView) {
    for (BrowseAction action :
         {BrowseAction::kInsert, BrowseAction::kChange, BrowseAction::kDelete}) {
      attachments_.RemoveAction(action);
    }
    attachments_.RemoveContextMenu();
  } else {
    attachments_.SetUpdateControls(control(ui::kInsert), control(ui::kChange),
                                   control(ui::kDelete));
  }

  history_.AddSortOrder(*rsoh.table().find_key("RSOH:RSOHLLAVE1"));
  history_.AddRange("RSOH:CODACCIDENTE", rso, "RSO:CODACCIDENTE");
  history_.AddField(rsoh, "RSOH:CODACCIDENTE");
  history_.AddField(rsoh, "RSOH:FECHA_DATE");
  history_.AddField(kd70::Access().EMP, "EMP:APELLIDO");
  history_.AddField(kd70::Access().EMP, "EMP:NOMBRE");
  history_.AddField(rsoh, "RSOH:IDCONTACTO");
  history_.AddField(rsoh, "RSOH:CNSRSOH");
  history_.AddStepLocator();
  // Removed in every mode, not just when viewing: the form itself calls AddAssignmentHistoryRow
  // when a reviewer is accepted, and the user does not edit these rows.
  for (BrowseAction action :
       {BrowseAction::kInsert, BrowseAction::kChange, BrowseAction::kDelete}) {
    history_.RemoveAction(action);
  }
}

void FrmRsoWindow::BindControls() {
  // The bindings point at the shared buffers, so a fetch into PRO or an assignment to RSO changes
  // what ShowValues puts on the screen. The two staff names are members of the window, since RSO
  // holds only the codes.
  rt::Window& w = window();
  kd70::RsoRecord& rso = kd70::RSO;
  w.bind(control(ui::kDate), rt::bind_variable(rso.FECHACCIDENTE));
  w.bind(control(ui::kTime), rt::bind_variable(rso.HORA));
  w.bind(control(ui::kClient), rt::bind_variable(rso.IDTERCERO));
  w.bind(control(ui::kContact), rt::bind_variable(rso.IDCONTACTO));
  w.bind(control(ui::kClientName), rt::bind_variable(kd70::PRO.RAZONSOCIAL));
  w.bind(control(ui::kApplication), rt::bind_variable(rso.IDAPLICATIVO));
  w.bind(control(ui::kRequest), rt::bind_variable(rso.CODACCIDENTE));
  w.bind(control(ui::kSupportType), rt::bind_variable(rso.COD_SOPORTE));
  w.bind(control(ui::kReceiver), rt::bind_variable(rso.RECEPTOR));
  w.bind(control(ui::kReceiverName), rt::bind_variable(receiver_name_));
  w.bind(control(ui::kReviewerName), rt::bind_variable(reviewer_name_));
  w.bind(control(ui::kDocument), rt::bind_variable(rso.CODDOCTO));
  w.bind(control(ui::kDescription), rt::bind_variable(rso.DESCRIPCION));
  w.bind(control(ui::kReviewer), rt::bind_variable(rso.REVISOR));
}

// The client's and the contact's records as the request names them (blank
// when not found), the staff type and the two staff names.
void FrmRsoWindow::ReadRelatedRecords() {
  data::FileManager& clients = kd70::Access().PRO;
  // Cleared before the key is set so that nothing of an earlier client remains. The second Clear,
  // after a failed fetch, also drops the key just set. The contact below is read the same way,
  // with a key of two parts.
  clients.Clear();
  kd70::PRO.IDTERCERO = kd70::RSO.IDTERCERO;
  if (clients.TryFetch("PRO:PROLLAVE") != Level::kBenign) {
    clients.Clear();
  }
  data::FileManager& contacts = kd70::Access().PROT;
  contacts.Clear();
  kd70::PROT.IDTERCERO = kd70::RSO.IDTERCERO;
  kd70::PROT.IDCONTACTO = kd70::RSO.IDCONTACTO;
  if (contacts.TryFetch("PROT:PROTLLAVE") != Level::kBenign) {
    contacts.Clear();
  }
  // Must come before the two names, because the table chosen here decides whether their codes are
  // looked up among staff members or employees.
  staff_type_ = ReadStaffTypeSetting();
  staff_table_ = StaffTableOf(staff_type_);
  reviewer_name_ = StaffDisplayName(staff_table_, kd70::RSO.REVISOR, kStaffNameWidth);
  receiver_name_ = StaffDisplayName(staff_table_, kd70::RSO.RECEPTOR, kStaffNameWidth);
}

void FrmRsoWindow::RecordReloaded() {
  // The related names and the history both hang on fields of RSO, so both are renewed from the
  // record now in the buffer.
  ReadRelatedRecords();
  history_.Refresh();
}

void FrmRsoWindow::LockForReviewer() {
  if (OpenedFromReviewer.load() != 1) {
    return;
  }
  for (const char* use_name : kLockedForReviewer) {
    window().disable(control(use_name));
  }
}

void FrmRsoWindow::FinishOpening() {
  document_chooser_.Init("Buscar Documentos", "All Files|*.*",
                         rt::FileDialogFlags{.keep_directory = true, .long_names = true});
  WithdrawAttachmentActions();
}

// An update control the user cannot see, or a right the user lacks, takes the
// action off the list as well, and any of them its context menu; the rights
// are those of this window's own access check.
void FrmRsoWindow::WithdrawAttachmentActions() {
  // For example, with only ui::kDelete hidden and all rights granted, the list loses delete and
  // its context menu but keeps insert and change.
  WithdrawUpdateActions(window(), RightsSum(),
                        {{BrowseAction::kInsert, {control(ui::kInsert)}},
                         {BrowseAction::kChange, {control(ui::kChange)}},
                         {BrowseAction::kDelete, {control(ui::kDelete)}}},
                        {&attachments_});
}

bool FrmRsoWindow::Blank(rt::ControlId control, std::string_view value) const {
  // A blank value in a required control gives false, so the caller goes on to the fetch and, if
  // nothing is found, to the lookup. Only an optional field may be left empty without a check.
  return rt::is_blank(value) && !window().state(control).required;
}

void FrmRsoWindow::FocusBack(const char* use_name) {
  window().select(control(use_name));
}

void FrmRsoWindow::GuardedDocumentName() {
  // Client and application are both parts of the name, so it is not built until both are filled.
  // The request number and support type handlers call BuildDocumentName directly, without this
  // condition.
  if (!rt::is_blank(kd70::RSO.IDTERCERO) && !rt::is_blank(kd70::RSO.IDAPLICATIVO)) {
    BuildDocumentName();
    ShowValues();
  }
}

void FrmRsoWindow::BuildDocumentName() {
  // The name is left alone for a request that is not new, while the TSP buffer has no suffix, and
  // while the document equals document_base_, as it does right after ChooseDocument.
  if (opening_request_ != request::kInsert || rt::is_blank(kd70::TSP.SUFIJO) ||
      rt::clip(document_base_) == rt::clip(kd70::RSO.CODDOCTO)) {
    return;
  }
  const kd70::RsoRecord& rso = kd70::RSO;
  // Folder "D:\docs\", 7 March 2024, 09:05:00, client 10, application APP and suffix pdf give
  // "D:\docs\2024030709050010APP.pdf".
  kd70::RSO.CODDOCTO = AutomaticDocumentName(DocumentPath.str(), rso.FECHACCIDENTE, rso.HORA,
                                             rso.IDTERCERO, rso.IDAPLICATIVO, kd70::TSP.SUFIJO);
  ShowValues();
}

Reply FrmRsoWindow::TakeAccepted(const rt::Event& event) {
  // The frame handles the event first, and what it consumes gets no further handling here.
  if (Frame::TakeAccepted(event) == Reply::kConsumed) {
    return Reply::kConsumed;
  }
  if (event.control == 0) {
    return Reply::kPass;
  }
  const std::string_view name = window().control_description(event.control).use_name;
  kd70::RsoRecord& rso = kd70::RSO;
  if (name == ui::kDate || name == ui::kTime || name == ui::kApplication) {
    GuardedDocumentName();
  } else if (name == ui::kCalendar) {
    ChooseDate();
  } else if (name == ui::kContact) {
    CheckContact();
  } else if (name == ui::kContactLookup) {
    LookUpContact();
  } else if (name == ui::kRequest) {
    BuildDocumentName();
  } else if (name == ui::kSupportType) {
    CheckSupportType();
  } else if (name == ui::kSupportTypeLookup) {
    LookUpSupportType();
  } else if (name == ui::kReceiver) {
    CheckStaff(rso.RECEPTOR, ui::kReceiver, receiver_name_);
    ShowValues();
  } else if (name == ui::kReceiverLookup) {
    // Buttons that open a lookup or a document first take the screen's values into the record. A
    // refused value consumes the event, so nothing opens over unread input.
    if (!ReadValues()) {
      return Reply::kConsumed;
    }
    LookUpStaffInto(rso.RECEPTOR, receiver_name_);
  } else if (name == ui::kDocumentChooser) {
    ChooseDocument();
  } else if (name == ui::kReviewer) {
    // A blank optional reviewer, or a lookup the user gives up, returns false and adds no history
    // row.
    if (CheckStaff(rso.REVISOR, ui::kReviewer, reviewer_name_)) {
      AddAssignmentHistoryRow();
      history_.Refresh();
    }
    ShowValues();
  } else if (name == ui::kReviewerLookup) {
    if (!ReadValues()) {
      return Reply::kConsumed;
    }
    LookUpStaffInto(rso.REVISOR, reviewer_name_);
    AddAssignmentHistoryRow();
    history_.Refresh();
    ShowValues();
  } else if (name == ui::kOpenAttachment) {
    if (!ReadValues()) {
      return Reply::kConsumed;
    }
    OpenDocument(kd70::RSOA.ARCHIVO);
  } else if (name == ui::kShowDocument) {
    if (!ReadValues()) {
      return Reply::kConsumed;
    }
    OpenDocument(rso.CODDOCTO);
  }
  return Reply::kPass;
}

// A new request tells its contact before it is saved; a save that then fails
// does not call the message back. A value refused on the way stops both, with
// its one message.
Reply FrmRsoWindow::TakeCompleted() {
  if (Request() == request::kInsert) {
    if (!ReadValues()) {
      return Reply::kConsumed;
    }
    ENVIAREMAIL();
  }
  return Frame::TakeCompleted();
}

void FrmRsoWindow::ChooseDate() {
  if (!ReadValues()) {
    return;
  }
  kd70::RSO.FECHACCIDENTE = vlx::O_CALENDAR(kd70::RSO.FECHACCIDENTE);
  GuardedDocumentName();
  // Needed besides the call inside GuardedDocumentName, which shows nothing while client or
  // application is blank; the new date must appear in that case too.
  ShowValues();
}

void FrmRsoWindow::CheckContact() {
  data::FileManager& contacts = kd70::Access().PROT;
  // The key is client plus contact, so the client goes in first; it is set even when a blank
  // contact ends the check on the next lines.
  kd70::PROT.IDTERCERO = kd70::RSO.IDTERCERO;
  if (Blank(control(ui::kContact), kd70::RSO.IDCONTACTO)) {
    return;
  }
  kd70::PROT.IDCONTACTO = kd70::RSO.IDCONTACTO;
  if (contacts.TryFetch("PROT:PROTLLAVE") != Level::kBenign) {
    // An unknown contact opens the lookup. If no choice is made, the focus returns to the field
    // and the request keeps the code as typed.
    if (Run(kContactLookup, request::kSelect) != response::kCompleted) {
      FocusBack(ui::kContact);
      return;
    }
    kd70::RSO.IDCONTACTO = kd70::PROT.IDCONTACTO;
  }
  ShowValues();
  // Client and contact are taken from the same PROT row, which keeps the pair consistent. The
  // client is part of the document name, so the name is rebuilt afterwards.
  kd70::RSO.IDTERCERO = kd70::PROT.IDTERCERO;
  GuardedDocumentName();
  ShowValues();
}

void FrmRsoWindow::LookUpContact() {
  if (!ReadValues()) {
    return;
  }
  // Both key parts are set beforehand, so the lookup opens with the request's present client and
  // contact in the PROT buffer.
  kd70::PROT.IDTERCERO = kd70::RSO.IDTERCERO;
  kd70::PROT.IDCONTACTO = kd70::RSO.IDCONTACTO;
  if (Run(kContactLookup, request::kSelect) == response::kCompleted) {
    kd70::RSO.IDCONTACTO = kd70::PROT.IDCONTACTO;
  }
  ShowValues();
  kd70::RSO.IDTERCERO = kd70::PROT.IDTERCERO;
  GuardedDocumentName();
  ShowValues();
}

void FrmRsoWindow::CheckSupportType() {
  if (!Blank(control(ui::kSupportType), kd70::RSO.COD_SOPORTE)) {
    kd70::TSP.COD_SOPORTE = kd70::RSO.COD_SOPORTE;
    // Besides checking the code, the fetch loads the type's suffix into the TSP buffer, where
    // BuildDocumentName reads it. A blank optional type skips this but still reaches the lines
    // after the block.
    if (kd70::Access().TSP.TryFetch("TSP:TSPLLAVE") != Level::kBenign) {
      if (Run(kSupportTypeLookup, request::kSelect) != response::kCompleted) {
        FocusBack(ui::kSupportType);
        return;
      }
      kd70::RSO.COD_SOPORTE = kd70::TSP.COD_SOPORTE;
    }
  }
  ShowValues();
  BuildDocumentName();
}

void FrmRsoWindow::LookUpSupportType() {
  if (!ReadValues()) {
    return;
  }
  kd70::TSP.COD_SOPORTE = kd70::RSO.COD_SOPORTE;
  if (Run(kSupportTypeLookup, request::kSelect) == response::kCompleted) {
    kd70::RSO.COD_SOPORTE = kd70::TSP.COD_SOPORTE;
  }
  ShowValues();
  // Must follow the lookup, because the suffix is read from the TSP row it leaves behind.
  BuildDocumentName();
}

bool FrmRsoWindow::CheckStaff(rt::Text<20>& code, const char* use_name, rt::Text<30>& name) {
  // True is returned only once a staff record has supplied the name. Code and name are references
  // to the caller's fields, so one check serves both receiver and reviewer; on a false return
  // neither has been changed.
  if (Blank(control(use_name), code)) {
    return false;
  }
  bool found = false;
  if (staff_table_ == StaffTable::kStaffMembers) {
    kd70::FUN.IDFUNCIONARIO = code;
    found = kd70::Access().FUN.TryFetch("FUN:FUNLLAVE") == Level::kBenign;
  } else {
    kd70::EMP.IDEMPLEADO = code;
    found = kd70::Access().EMP.TryFetch("EMP:EMPLLAVE") == Level::kBenign;
  }
  if (!found) {
    if (!LookUpStaff()) {
      FocusBack(use_name);
      return false;
    }
    // The lookup leaves its choice in the buffer of the table in use, so the code must be read
    // from that same table.
    code = staff_table_ == StaffTable::kStaffMembers ? kd70::FUN.IDFUNCIONARIO.str()
                                                     : kd70::EMP.IDEMPLEADO.str();
  }
  name = StaffNameInRecord(staff_table_, kStaffNameWidth);
  return true;
}

bool FrmRsoWindow::LookUpStaff() {
  // The staff browses take no arguments: the request goes in through GlobalRequests, and their
  // response is read from there after they return.
  GlobalRequests().SetRequest(request::kSelect);
  if (staff_table_ == StaffTable::kStaffMembers) {
    tavi1::BRWFUN();
  } else {
    pex::SLCEMP();
  }
  // Puts the form's own mode back, so later tests of Request(), such as the one for an insert in
  // TakeCompleted, do not depend on the lookup.
  SetRequest(opening_request_);
  return GlobalRequests().Response() == response::kCompleted;
}

// The code chosen, and the name of whatever the staff record holds then.
void FrmRsoWindow::LookUpStaffInto(rt::Text<20>& code, rt::Text<30>& name) {
  if (LookUpStaff()) {
    code = staff_table_ == StaffTable::kStaffMembers ? kd70::FUN.IDFUNCIONARIO.str()
                                                     : kd70::EMP.IDEMPLEADO.str();
  }
  name = StaffNameInRecord(staff_table_, kStaffNameWidth);
  ShowValues();
}

// The chooser starts in the documents' folder; the program's own current
// folder is given back afterwards.
void FrmRsoWindow::ChooseDocument() {
  if (!ReadValues()) {
    return;
  }
  const std::string previous = rt::current_directory();
  rt::set_current_directory(rt::clip(DocumentPath.str()));
  kd70::RSO.CODDOCTO = document_chooser_.AskOrKeep(kd70::RSO.CODDOCTO);
  ShowValues();
  rt::set_current_directory(previous);
  // Makes the two texts equal, so BuildDocumentName does not replace the chosen document when the
  // date or client changes. If the user then types another name, they differ again and a new
  // request's name is rebuilt as before.
  document_base_ = kd70::RSO.CODDOCTO.str();
}

void FrmRsoWindow::OpenDocument(std::string_view document) {
  // The trimmed name is stored in DocumentToOpen and the opener is given that stored text, the
  // same route OpenBrowseDocument takes for the browses.
  DocumentToOpen = rt::clip(document);
  AbrirDocumento(window().id(), DocumentToOpen.str());
}

}  // namespace zorva
