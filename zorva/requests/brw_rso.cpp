/*
 * Browses support requests with the responses of the highlighted one, and opens the forms that
 * edit either. OpenWindow opens the files, reads the filter settings and binds the fields;
 * FinishOpening then sets up both lists, their sortable headers and the alert keys. The window
 * works on the shared RSO, RSOS, PRO and PROT buffers: the fields, the buttons and the e-mail all
 * read the record standing there. Events pass through the sort headers before the frame sees them,
 * and the buttons are brought up to date around that handling.
 */
#include "zorva/requests/brw_rso.h"

#include <cstdint>
#include <utility>

#include "platform/runtime/text.h"
#include "zorva/module/exports.h"
#include "zorva/module/suite_services.h"
#include "zorva/requests/assignment_email.h"
#include "zorva/requests/brw_rso_actions.h"
#include "zorva/requests/brw_rso_browse.h"
#include "zorva/requests/frm_rso.h"
#include "zorva/requests/frm_rsos.h"
#include "zorva/search/slc_busqueda.h"
#include "zorva/windows/brw_rso_window.h"

namespace zorva {
namespace {

// The numbers under which the constructor registers the two forms; SetUpRequests and
// SetUpResponses use them to tie each list to its form.
constexpr int kRequestForm = 1;
constexpr int kResponseForm = 2;
constexpr int kFirstTab = 1;
constexpr int kTopRow = 1;
// Any other value of a right counts as refused.
constexpr std::uint8_t kGranted = 1;

FrameDefinition Definition() {
  FrameDefinition definition;
  definition.procedure = kBrwRsoProcedure;
  definition.securable = {
      brw_rso::kLocator,        brw_rso::kSelect,         brw_rso::kButton9,
      brw_rso::kClose,          brw_rso::kHelp,           brw_rso::kButton12,
      brw_rso::kInsertResponse, brw_rso::kChangeResponse, brw_rso::kDeleteResponse,
      brw_rso::kButton11,       brw_rso::kInsertRequest,  brw_rso::kChangeRequest,
      brw_rso::kDeleteRequest};
  // The frame's own insert, change and delete controls are those of the requests; the responses
  // get theirs in OpenWindow.
  definition.insert_control = brw_rso::kInsertRequest;
  definition.change_control = brw_rso::kChangeRequest;
  definition.delete_control = brw_rso::kDeleteRequest;
  return definition;
}

// Constructed when the module loads, which ties the exported name to BrwRSO.
const ExportRegistration kBrwRsoExport{"ZORVA:BRWRSO", &BrwRSO};

}  // namespace

BrwRsoViews::BrwRsoViews() : requests(kd70::Access().RSO), responses(kd70::Access().RSOS) {}

void BrwRsoViews::Close() {
  requests.Close();
  responses.Close();
}

// The forms are handed to the window as values, so a caller can construct it with others.
BrwRsoForms DefaultBrwRsoForms() {
  return {&FrmRSO, &FrmRSOS};
}

// Both lists are given the same settings_, which ReadSettings fills later, once the files are
// open. The forms are registered here, before the lists refer to them by number.
BrwRSOWindow::BrwRSOWindow(BrwRsoForms forms, int32_t shown_request)
    : Frame(Definition(), brw_rso::Layout()),
      views_(BindThreadViews<BrwRsoViews>(kBrwRsoProcedure)),
      requests_(*this, views_.requests, control(brw_rso::kRequestList), settings_),
      responses_(*this, views_.responses, control(brw_rso::kResponseList), settings_) {
  AddUpdateWindow(kRequestForm, std::move(forms.request));
  AddUpdateWindow(kResponseForm, std::move(forms.response));
  SetCancelControl(control(brw_rso::kClose));
  // The toolbar starts on the list of requests.
  toolbar().SetList(requests_.list());
  settings_.shown_request = shown_request;
}

appkit::Level BrwRSOWindow::OpenWindow() {
  // The year indexes the default filter relies on are renewed when the year
  // has turned.
  kd70::KeepCurrentYear();
  // A relation that does not open ends the opening here, before anything is bound or shown.
  if (const appkit::Level level = OpenFiles(); level != appkit::Level::kBenign) {
    return level;
  }
  // When the window is opened just for viewing, neither list gets update controls.
  if (Request() != appkit::request::kView) {
    requests_.SetUpdateControls(control(brw_rso::kInsertRequest), control(brw_rso::kChangeRequest),
                                control(brw_rso::kDeleteRequest));
    responses_.SetUpdateControls(control(brw_rso::kInsertResponse),
                                 control(brw_rso::kChangeResponse),
                                 control(brw_rso::kDeleteResponse));
  }
  requests_.SetSelectControl(control(brw_rso::kSelect));
  Open();
  ReadSettings();
  BindFields();
  ShowResponseButtonsByRights();
  return appkit::Level::kBenign;
}

// Opens the relations one after another and stops at the first that fails, returning its level.
// files_open_ is set only at the end, so CloseWindow does not close PRO and PROT after an opening
// that never reached them.
appkit::Level BrwRSOWindow::OpenFiles() {
  kd70::RelationManagers& relations = kd70::Relate();
  for (data::RelationManager* relation :
       {&relations.EMP, &relations.RSO, &relations.VSV, &relations.FUN, &relations.TSP}) {
    if (const appkit::Level level = OpenRelation(*relation); level != appkit::Level::kBenign) {
      return level;
    }
  }
  kd70::Access().PRO.Open();
  kd70::Access().PROT.Open();
  files_open_ = true;
  return appkit::Level::kBenign;
}

// Fills the settings both lists work with. The staff table is derived from the staff setting, so
// that one has to be read first.
void BrwRSOWindow::ReadSettings() {
  settings_.staff = ReadStaffTypeSetting();
  settings_.table = StaffTableOf(settings_.staff.str());
  DocumentPath =
      drav::LEERVSV("VSO:pathDocto", 0, "Path de Documentos de Soporte", "Alfanumerica", ".\\");
  settings_.solved = drav::LEERVSV("Zorva:BrwRSOFilt0", 0, "Filtrar Documentos ya Solunionados",
                                   "Alfanumerica", "S");
  settings_.years =
      drav::LEERVSV("Zorva:BrwRSOFiltA", 0, "Filtrar Documentos por Anos", "Alfanumerica", "S");
}

// Most fields are bound straight to the record buffers, so they show whichever record was last
// read there. The names of reviewer and solver come from the two list objects instead.
void BrwRSOWindow::BindFields() {
  rt::Window& shown = window();
  shown.bind(control(brw_rso::kClientName), kd70::PRO.RAZONSOCIAL);
  shown.bind(control(brw_rso::kSolvedSetting), settings_.solved);
  shown.bind(control(brw_rso::kRequestDocument), kd70::RSO.CODDOCTO);
  shown.bind(control(brw_rso::kContactName), kd70::PROT.NOMBRE);
  shown.bind(control(brw_rso::kContactEmail), kd70::PROT.EMAIL);
  shown.bind(control(brw_rso::kYearSetting), settings_.years);
  shown.bind(control(brw_rso::kReviewerName), requests_.reviewer);
  shown.bind(control(brw_rso::kDescription), kd70::RSO.DESCRIPCION);
  shown.bind(control(brw_rso::kLocator), kd70::RSO.CODACCIDENTE);
  shown.bind(control(brw_rso::kSolverName), responses_.solver);
  shown.bind(control(brw_rso::kResponseDocument), kd70::RSOS.CODDOCTO);
}

// A sum of zero leaves the buttons as the layout has them. Otherwise each button follows its own
// right: with A_ADI at 1 and A_BOR at 0, insert is shown and delete is hidden.
void BrwRSOWindow::ShowResponseButtonsByRights() {
  if (RightsSum() == 0) {
    return;
  }
  const vlx::ProcedureRights rights = vlx::ThreadRights();
  const auto show = [this](const char* button, std::uint8_t right) {
    window().hide(control(button), right != kGranted);
  };
  show(brw_rso::kInsertResponse, rights.A_ADI);
  show(brw_rso::kChangeResponse, rights.A_MOD);
  show(brw_rso::kDeleteResponse, rights.A_BOR);
}

// The lists are set up before the sort headers, which are initialised with them. Both keys must
// exist in their tables, since the result of find_key is dereferenced unchecked.
void BrwRSOWindow::FinishOpening() {
  SetUpRequests();
  SetUpResponses();
  WithdrawActions();
  request_sort_.Init(requests_, requests_.list(),
                     *kd70::Access().RSO.table().find_key("RSO:RSOLLAVE"), views_.requests);
  response_sort_.Init(responses_, responses_.list(),
                      *kd70::Access().RSOS.table().find_key("RSOS:RSOSLLLAVE"), views_.responses);
  // The two alert keys are answered in TakeWindowEvent; a key added here needs a branch there.
  AddAlertKey(rt::key::kShiftMouseLeft);
  AddAlertKey(kSearchKey);
}

void BrwRSOWindow::SetUpRequests() {
  requests_.AddSortOrder(*kd70::Access().RSO.table().find_key("RSO:RSOLLAVE"));
  requests_.AddEntryLocator(control(brw_rso::kLocator));
  requests_.AddRowFields();
  requests_.SetUpdateWindow(kRequestForm);
  // Makes the responses depend on the requests, so they follow the highlighted one.
  requests_.AddDependant(responses_);
}

void BrwRSOWindow::SetUpResponses() {
  responses_.SetUpUnderRequests();
  responses_.SetUpdateWindow(kResponseForm);
}

// Each action is paired with the buttons of both lists, so that requests and responses lose it
// together.
void BrwRSOWindow::WithdrawActions() {
  WithdrawUpdateActions(window(), RightsSum(),
                        {{appkit::BrowseAction::kInsert,
                          {control(brw_rso::kInsertRequest), control(brw_rso::kInsertResponse)}},
                         {appkit::BrowseAction::kChange,
                          {control(brw_rso::kChangeRequest), control(brw_rso::kChangeResponse)}},
                         {appkit::BrowseAction::kDelete,
                          {control(brw_rso::kDeleteRequest), control(brw_rso::kDeleteResponse)}}},
                        {&requests_, &responses_});
}

// The sort headers were initialised with the views, so they are ended before the views close. PRO
// and PROT are closed only if OpenFiles got to the end.
void BrwRSOWindow::CloseWindow() {
  request_sort_.Kill();
  response_sort_.Kill();
  views_.Close();
  if (files_open_) {
    kd70::Access().PRO.Close();
    kd70::Access().PROT.Close();
    files_open_ = false;
  }
}

// The buttons follow the highlighted rows on every event, before and after
// the event is handled, so a moved highlight shows at once.
appkit::Reply BrwRSOWindow::TakeEvent(const rt::Event& event) {
  EnableButtons();
  // An event taken by a sort header does not reach the frame, and one taken by the requests'
  // header is not offered to the responses' header either.
  if (request_sort_.TakeEvent(event) || response_sort_.TakeEvent(event)) {
    EnableButtons();
    return appkit::Reply::kConsumed;
  }
  const appkit::Reply reply = Frame::TakeEvent(event);
  EnableButtons();
  return reply;
}

// kButton11 opens the response's document and needs a document that is not blank; kButton12 sends
// the assignment and needs a request with a number other than 0.
void BrwRSOWindow::EnableButtons() {
  rt::Window& shown = window();
  shown.enable(control(brw_rso::kButton11), !rt::is_blank(kd70::RSOS.CODDOCTO.str()));
  shown.enable(control(brw_rso::kButton12), kd70::RSO.CODACCIDENTE != 0);
}

appkit::Reply BrwRSOWindow::TakeAccepted(const rt::Event& event) {
  if (event.control == control(brw_rso::kButton9)) {
    // Brings pending input into the bound buffers before the document is read from them.
    window().update();
    OpenBrowseDocument(window().id(), kd70::RSO.CODDOCTO.str());
  } else if (event.control == control(brw_rso::kButton11)) {
    window().update();
    OpenBrowseDocument(window().id(), kd70::RSOS.CODDOCTO.str());
  } else if (event.control == control(brw_rso::kButton12)) {
    SendAssignment();
  } else {
    return Frame::TakeAccepted(event);
  }
  return appkit::Reply::kConsumed;
}

appkit::Reply BrwRSOWindow::TakeNewSelection(const rt::Event& event) {
  // The frame goes first, so the locator below is displayed after the new selection has been
  // handled. It is bound to the request's number and is refreshed only while the first tab is
  // selected.
  const appkit::Reply reply = Frame::TakeNewSelection(event);
  if (event.control == requests_.list() &&
      window().state(control(brw_rso::kCurrentTab)).selected_tab == kFirstTab) {
    window().display(control(brw_rso::kLocator));
  }
  return reply;
}

// The frame has the first say. A shift-click on row 1 of the requests orders them by the clicked
// column; the search key opens the search. Anything else is passed on.
appkit::Reply BrwRSOWindow::TakeWindowEvent(const rt::Event& event) {
  if (Frame::TakeWindowEvent(event) == appkit::Reply::kConsumed) {
    return appkit::Reply::kConsumed;
  }
  if (event.kind == rt::EventKind::kAlertKey && event.key == rt::key::kShiftMouseLeft &&
      event.control == requests_.list() && event.row == kTopRow) {
    requests_.OrderByColumn(event.column);
    return appkit::Reply::kConsumed;
  }
  if (event.kind == rt::EventKind::kAlertKey && event.key == kSearchKey) {
    SlcBusqueda();
    // The list is read again after the search window returns, so it reflects what was done there.
    requests_.Refresh();
    return appkit::Reply::kConsumed;
  }
  return appkit::Reply::kPass;
}

// ENVIAREMAIL takes no arguments and works on the request standing in the RSO buffer, so the
// screen is brought into the buffers first.
void BrwRSOWindow::SendAssignment() {
  window().update();
  ENVIAREMAIL();
}

// The request form opened from here lets the request's own fields be edited.
int BrwRSOWindow::Run(int number, int request) {
  // Set before every form this window runs, as the variable lives outside the window and may hold
  // another caller's value.
  OpenedFromReviewer = 0;
  return Frame::Run(number, request);
}

void BrwRSO() {
  RunWindow<BrwRSOWindow>();
}

// The request is the constructor's second argument, so the default forms are passed explicitly to
// reach it; it ends up in settings_.shown_request.
void BrwRSOAt(int32_t request) {
  RunWindow<BrwRSOWindow>(DefaultBrwRsoForms(), request);
}

}  // namespace zorva
