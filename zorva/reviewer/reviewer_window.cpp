/*
 * Shows one reviewer's requests with the responses of the highlighted one below, and opens the
 * documents of both. A ReviewerKind fixes the layout, the reviewer, the choice of requests and
 * whether updates are allowed, and that last flag decides which controls, forms and rights checks
 * are set up. Opening runs in order through files, window, settings and field bindings, and only
 * then are the lists configured. Buttons and forms work on the thread's RSO and RSOS buffers, so a
 * form opened from here is followed by a refresh of the requests.
 */
#include "zorva/reviewer/reviewer_window.h"

#include <utility>

#include "platform/runtime/text.h"
#include "zorva/module/suite_services.h"
#include "zorva/requests/brw_rso_actions.h"
#include "zorva/requests/frm_rso.h"
#include "zorva/requests/frm_rsos.h"
#include "zorva/search/slc_busqueda.h"
#include "zorva/windows/brw_rsorpta_window.h"

namespace zorva {
namespace {

namespace ui = brw_rsorpta;

constexpr int kResponseForm = 1;
constexpr int kTopRow = 1;

}  // namespace

ReviewerRequestList::ReviewerRequestList(appkit::WindowManager& manager, data::View& view,
                                         rt::ControlId list, const BrwRsoSettings& settings,
                                         std::string reviewer, ReviewerRequests which)
    : RequestList(manager, view, list, settings), reviewer_(std::move(reviewer)), which_(which) {}

// The reviewer comes from the member fixed at construction, so a change in the RSO buffer cannot
// alter whose requests are listed.
void ReviewerRequestList::ApplyFilter() {
  SetFilter(ReviewerRequestFilter(reviewer_, which_));
}

// The kind is taken apart here: the lambda reads only the procedure and the flag, so moving the
// layout out in the same call does not disturb it. The lists are built on views_ and settings_,
// which therefore have to stay declared before them.
ReviewerWindow::ReviewerWindow(ReviewerKind kind)
    : Frame(
          [&kind] {
            FrameDefinition definition;
            definition.procedure = kind.procedure;
            if (kind.updates) {
              definition.securable = {ui::kLocator,        ui::kButton10,       ui::kButton9,
                                      ui::kClose,          ui::kHelp,           ui::kInsertResponse,
                                      ui::kChangeResponse, ui::kDeleteResponse, ui::kButton11};
              definition.insert_control = ui::kInsertResponse;
              definition.change_control = ui::kChangeResponse;
              definition.delete_control = ui::kDeleteResponse;
            } else {
              definition.securable = {ui::kLocator, ui::kButton9, ui::kClose, ui::kHelp,
                                      ui::kButton11};
            }
            return definition;
          }(),
          std::move(kind.layout)),
      updates_(kind.updates),
      shown_request_(kind.shown_request),
      views_(BindThreadViews<BrwRsoViews>(kind.procedure)),
      requests_(*this, views_.requests, control(ui::kRequestList), settings_,
                std::move(kind.reviewer), kind.which),
      responses_(*this, views_.responses, control(ui::kResponseList), settings_) {
  // The number must be the one SetUpResponses gives to the list, as it is what joins the list to
  // the response form.
  if (updates_) {
    AddUpdateWindow(kResponseForm, &FrmRSOS);
  }
  SetCancelControl(control(ui::kClose));
  toolbar().SetList(requests_.list());
}

appkit::Level ReviewerWindow::OpenWindow() {
  if (const appkit::Level level = OpenFiles(); level != appkit::Level::kBenign) {
    return level;
  }
  // A working browse called only to view gets no update controls on its responses either.
  if (updates_ && Request() != appkit::request::kView) {
    responses_.SetUpdateControls(control(ui::kInsertResponse), control(ui::kChangeResponse),
                                 control(ui::kDeleteResponse));
  }
  Open();
  settings_.staff = ReadStaffTypeSetting();
  settings_.table = StaffTableOf(settings_.staff.str());
  DocumentPath =
      drav::LEERVSV("VSO:pathDocto", 0, "Path de Documentos de Soporte", "Alfanumerica", ".\\");
  BindFields();
  return appkit::Level::kBenign;
}

appkit::Level ReviewerWindow::OpenFiles() {
  kd70::RelationManagers& relations = kd70::Relate();
  for (data::RelationManager* relation : {&relations.EMP, &relations.RSO, &relations.VSV,
                                          &relations.FUN, &relations.RSOS, &relations.TSP}) {
    if (const appkit::Level level = OpenRelation(*relation); level != appkit::Level::kBenign) {
      return level;
    }
  }
  // These two are opened through their file managers, and CloseWindow closes them itself. The flag
  // is set after both, so an early return above leaves nothing for it to close here.
  kd70::Access().PRO.Open();
  kd70::Access().PROT.Open();
  files_open_ = true;
  return appkit::Level::kBenign;
}

void ReviewerWindow::BindFields() {
  rt::Window& shown = window();
  shown.bind(control(ui::kLocator), kd70::RSO.CODACCIDENTE);
  shown.bind(control(ui::kClientName), kd70::PRO.RAZONSOCIAL);
  shown.bind(control(ui::kReviewerName), requests_.reviewer);
  shown.bind(control(ui::kContactName), kd70::PROT.NOMBRE);
  shown.bind(control(ui::kSolverName), responses_.solver);
  shown.bind(control(ui::kConclusion), kd70::RSOS.CONCLUSION);
  shown.bind(control(ui::kResponseDocument), kd70::RSOS.CODDOCTO);
}

void ReviewerWindow::FinishOpening() {
  SetUpRequests();
  SetUpResponses();
  if (updates_) {
    WithdrawActions();
  }
  // Each header sort takes over a list that already has its orders and fields, so this follows
  // both set-up calls.
  request_sort_.Init(requests_, requests_.list(),
                     *kd70::Access().RSO.table().find_key("RSO:RSOLLAVE"), views_.requests);
  response_sort_.Init(responses_, responses_.list(),
                      *kd70::Access().RSOS.table().find_key("RSOS:RSOSLLLAVE"), views_.responses);
  // TakeWindowEvent acts on these two keys, which have to be alerted on the window to arrive there
  // as events.
  AddAlertKey(rt::key::kShiftMouseLeft);
  AddAlertKey(kSearchKey);
  // Zero means that no particular request was asked for. Otherwise the number is looked up in the
  // RSOLLAVE order added by SetUpRequests, once everything that shapes the list is in place.
  if (shown_request_ != 0) {
    requests_.Locate(data::Value{int64_t{shown_request_}});
  }
}

void ReviewerWindow::SetUpRequests() {
  requests_.AddSortOrder(*kd70::Access().RSO.table().find_key("RSO:RSOLLAVE"));
  requests_.AddEntryLocator(control(ui::kLocator));
  requests_.AddRowFields(RequestList::ContactEmail::kLeftOut);
  // Makes the responses follow the highlighted request.
  requests_.AddDependant(responses_);
}

void ReviewerWindow::SetUpResponses() {
  responses_.SetUpUnderRequests();
  if (updates_) {
    responses_.SetUpdateWindow(kResponseForm);
  }
}

void ReviewerWindow::WithdrawActions() {
  WithdrawUpdateActions(window(), RightsSum(),
                        {{appkit::BrowseAction::kInsert, {control(ui::kInsertResponse)}},
                         {appkit::BrowseAction::kChange, {control(ui::kChangeResponse)}},
                         {appkit::BrowseAction::kDelete, {control(ui::kDeleteResponse)}}},
                        {&responses_});
}

void ReviewerWindow::CloseWindow() {
  // The sorts were given the views when they were set up, so they are ended before the views
  // close.
  request_sort_.Kill();
  response_sort_.Kill();
  views_.Close();
  // The flag keeps PRO and PROT from being closed twice, or closed when opening stopped before it
  // reached them.
  if (files_open_) {
    kd70::Access().PRO.Close();
    kd70::Access().PROT.Close();
    files_open_ = false;
  }
}

// "Ver Respuesta" follows the highlighted response on every event, before
// and after the event is handled, so a moved highlight shows at once.
appkit::Reply ReviewerWindow::TakeEvent(const rt::Event& event) {
  EnableButtons();
  // The response sort is asked only when the request sort declines. An event that either one takes
  // never reaches the frame, so the button is brought up to date here as well.
  if (request_sort_.TakeEvent(event) || response_sort_.TakeEvent(event)) {
    EnableButtons();
    return appkit::Reply::kConsumed;
  }
  const appkit::Reply reply = Frame::TakeEvent(event);
  EnableButtons();
  return reply;
}

void ReviewerWindow::EnableButtons() {
  window().enable(control(ui::kButton11), !rt::is_blank(kd70::RSOS.CODDOCTO.str()));
}

appkit::Reply ReviewerWindow::TakeAccepted(const rt::Event& event) {
  // In the query this button is not handled here, and its event goes on to the frame.
  if (updates_ && event.control == control(ui::kButton10)) {
    ReassignRequest();
  } else if (event.control == control(ui::kButton9)) {
    window().update();
    OpenBrowseDocument(window().id(), kd70::RSO.CODDOCTO.str());
  } else if (event.control == control(ui::kButton11)) {
    window().update();
    OpenBrowseDocument(window().id(), kd70::RSOS.CODDOCTO.str());
  } else {
    return Frame::TakeAccepted(event);
  }
  return appkit::Reply::kConsumed;
}

// The request form opened from here lets only the reviewer be changed; the
// flag stays set until the request browse clears it.
void ReviewerWindow::ReassignRequest() {
  // The form takes no arguments: the flag and the change request are its instructions, and both
  // must stand before it runs.
  OpenedFromReviewer = 1;
  window().update();
  kd70::GlobalRequest = appkit::request::kChange;
  FrmRSO();
  // A request handed to another reviewer no longer meets the filter and leaves the list here.
  requests_.Refresh();
}

appkit::Reply ReviewerWindow::TakeWindowEvent(const rt::Event& event) {
  // The frame has the first turn, and what it consumes is not looked at again.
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
    // The search can load another request into this thread's RSO buffer, so the list is read again
    // when it returns.
    requests_.Refresh();
    return appkit::Reply::kConsumed;
  }
  return appkit::Reply::kPass;
}

}  // namespace zorva
