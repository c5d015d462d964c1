/*
 * Searches requests by words and filters and opens the one chosen from the result. Search checks
 * the input, keeps a copy of the query and filters and reads the first page; scrolling down
 * appends further pages to hits_, whose size is the next page's offset. ShowRows rebuilds the list
 * and the summary from hits_, so a row's position leads back to its hit. more_ ends the paging
 * after a short page or a failure. A chosen request opens in the request browse on a new thread
 * or, without the right to that, in the request form on this one.
 */
#include "zorva/search/slc_busqueda.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"
#include "platform/runtime/threads.h"
#include "zorva/module/exports.h"
#include "zorva/module/module_objects.h"
#include "zorva/requests/brw_rso.h"
#include "zorva/requests/frm_rso.h"
#include "zorva/windows/slc_busqueda_window.h"

namespace zorva {
namespace {

namespace ui = slc_busqueda;
namespace request = appkit::request;
namespace response = appkit::response;

constexpr int kPageRows = 30;
// Each number joins a window registered in the constructor to the Run call that opens it, so the
// three must stay distinct.
constexpr int kClientLookup = 1;
constexpr int kSupportTypeLookup = 2;
constexpr int kStaffLookup = 3;
constexpr std::size_t kNameWidth = 45;
constexpr std::size_t kBrowseStackBytes = 25000;

const ExportRegistration kSlcBusquedaExport{"ZORVA:SLCBUSQUEDA", &SlcBusqueda};

FrameDefinition Definition() {
  FrameDefinition definition;
  definition.procedure = kSlcBusquedaProcedure;
  definition.securable = {
      ui::kWords,       ui::kSearch,         ui::kClient,      ui::kClientLookup,
      ui::kReviewer,    ui::kReviewerLookup, ui::kSupportType, ui::kSupportTypeLookup,
      ui::kApplication, ui::kState,          ui::kFrom,        ui::kTo,
      ui::kResults,     ui::kOpen,           ui::kClose,       ui::kHelp};
  return definition;
}

std::string DateCell(rt::Date date) {
  // Static, so the picture is parsed for the first cell and reused for the later ones.
  static const std::optional<rt::Picture> picture = rt::Picture::parse("@d06");
  return picture->format(rt::FieldValue{date});
}

// Whether this user may run a procedure, leaving this thread's rights (the
// window's own) as they were.
bool MayRun(const char* procedure) {
  const vlx::ProcedureRights rights = vlx::ThreadRights();
  const bool granted =
      vlx::O_VERIFI(kd70::VLX.USUARIO.str(), kd70::VLX.APLICACION.str(), procedure) != 0;
  vlx::RestoreThreadRights(rights);
  return granted;
}

}  // namespace

SlcBusquedaWindow::SlcBusquedaWindow() : Frame(Definition(), ui::Layout()) {
  AddUpdateWindow(kClientLookup, &tavi0::BRWPRO);
  AddUpdateWindow(kSupportTypeLookup, &mirt::BRWTSP);
  // The table is looked at when the lookup runs, not here, because OpenWindow settles staff_table_
  // only after the constructor has finished.
  AddUpdateWindow(kStaffLookup, [this] {
    if (staff_table_ == StaffTable::kStaffMembers) {
      tavi1::BRWFUN();
    } else {
      pex::SLCEMP();
    }
  });
  SetCancelControl(control(ui::kClose));
  toolbar().SetList(control(ui::kResults));
}

appkit::Level SlcBusquedaWindow::OpenWindow() {
  kd70::FileManagers& files = kd70::Access();
  for (data::FileManager* file : {&files.RSO, &files.PRO, &files.EMP, &files.FUN, &files.TSP}) {
    file->Open();
  }
  files_open_ = true;
  Open();
  staff_table_ = StaffTableOf(ReadStaffTypeSetting());
  // A right beyond viewing is what staff who answer requests have.
  const vlx::ProcedureRights rights = vlx::ThreadRights();
  // One of the three rights is enough: a user with A_MOD alone searches private responses, a user
  // with none has them left out. The answer is settled once at opening and goes with each page
  // that is read.
  private_ = rights.A_ADI || rights.A_MOD || rights.A_BOR ? kd70::PrivateResponses::kSearched
                                                          : kd70::PrivateResponses::kLeftOut;
  state_ = ui::kAnyState;
  BindFields();
  window().display();
  // No row is selected yet; TakeEvent enables the button once one is.
  window().disable(control(ui::kOpen));
  summary_ = "Escriba las palabras a buscar y pulse Buscar.";
  window().display(control(ui::kSummary));
  window().select(control(ui::kWords));
  return appkit::Level::kBenign;
}

void SlcBusquedaWindow::BindFields() {
  rt::Window& shown = window();
  shown.bind(control(ui::kWords), words_);
  shown.bind(control(ui::kClient), client_);
  shown.bind(control(ui::kReviewer), reviewer_);
  shown.bind(control(ui::kSupportType), support_type_);
  shown.bind(control(ui::kApplication), application_);
  shown.bind(control(ui::kState), state_);
  shown.bind(control(ui::kFrom), from_);
  shown.bind(control(ui::kTo), to_);
  shown.bind(control(ui::kSummary), summary_);
}

void SlcBusquedaWindow::CloseWindow() {
  // The flag is set only after the files were opened, and cleared here so that a second call does
  // not close them again.
  if (files_open_) {
    kd70::FileManagers& files = kd70::Access();
    for (data::FileManager* file : {&files.RSO, &files.PRO, &files.EMP, &files.FUN, &files.TSP}) {
      file->Close();
    }
    files_open_ = false;
  }
}

appkit::Reply SlcBusquedaWindow::TakeEvent(const rt::Event& event) {
  // These scrolls ask for more rows and are consumed, so the frame does not see them. Going to the
  // bottom also loads just one more page, not the whole remainder.
  if (event.kind == rt::EventKind::kScroll && event.control == control(ui::kResults) &&
      (event.scroll == rt::ScrollKind::kDown || event.scroll == rt::ScrollKind::kPageDown ||
       event.scroll == rt::ScrollKind::kBottom)) {
    LoadMore();
    return appkit::Reply::kConsumed;
  }
  const appkit::Reply reply = Frame::TakeEvent(event);
  // Asked after the frame has handled the event, so the button matches the selection as it now
  // stands.
  window().enable(control(ui::kOpen), window().selected_row(control(ui::kResults)) > 0);
  return reply;
}

appkit::Reply SlcBusquedaWindow::TakeAccepted(const rt::Event& event) {
  const rt::ControlId source = event.control;
  if (source == control(ui::kSearch)) {
    Search();
  } else if (source == control(ui::kResults) || source == control(ui::kOpen)) {
    // Accepting a row in the list does the same as the button.
    OpenChosen();
  } else if (source == control(ui::kClientLookup)) {
    LookUpClient();
  } else if (source == control(ui::kReviewerLookup)) {
    LookUpReviewer();
  } else if (source == control(ui::kSupportTypeLookup)) {
    LookUpSupportType();
  } else {
    return Frame::TakeAccepted(event);
  }
  return appkit::Reply::kConsumed;
}

kd70::SearchFilters SlcBusquedaWindow::FiltersOnScreen() const {
  kd70::SearchFilters filters;
  filters.client = client_.str();
  filters.reviewer = reviewer_.str();
  filters.application = application_.str();
  filters.support_type = support_type_.str();
  // A value that is neither of the two named states, such as the starting kAnyState, gives kAny.
  filters.state = state_ == ui::kOpenState     ? kd70::SearchState::kOpen
                  : state_ == ui::kSolvedState ? kd70::SearchState::kSolved
                                               : kd70::SearchState::kAny;
  filters.from = from_;
  filters.to = to_;
  return filters;
}

void SlcBusquedaWindow::Search() {
  // Nothing has been changed at this point, so a failed update leaves the earlier result on
  // screen.
  if (!window().update()) {
    return;
  }
  data::SearchQuery query = data::ParseSearch(words_.str());
  if (!query.Searchable()) {
    ModuleErrors().Message(
        "Escriba al menos una palabra que buscar. Una palabra con un menos delante solo excluye "
        "los requerimientos que la contienen.",
        rt::MessageIcon::kExclamation);
    window().select(control(ui::kWords));
    return;
  }
  kd70::SearchFilters filters = FiltersOnScreen();
  // The dates are compared only when both are given; equal dates pass.
  if (!filters.from.is_null() && !filters.to.is_null() && filters.to < filters.from) {
    ModuleErrors().Message("La fecha final es anterior a la inicial.",
                           rt::MessageIcon::kExclamation);
    window().select(control(ui::kTo));
    return;
  }
  // Replaced only after the checks pass, so a refused search keeps the earlier hits and their
  // paging. LoadMore reads with these copies and not with the fields, so a filter edited
  // afterwards does not mix into a result already begun.
  query_ = std::move(query);
  filters_ = std::move(filters);
  // Has to be empty before ReadPage, which takes its size as the offset of the page.
  hits_.clear();
  more_ = true;
  if (ReadPage()) {
    ShowRows();
    window().select_row(control(ui::kResults), hits_.empty() ? 0 : 1);
    if (!hits_.empty()) {
      window().select(control(ui::kResults));
    }
  }
}

void SlcBusquedaWindow::LoadMore() {
  if (!more_) {
    return;
  }
  // ShowRows replaces the whole list, so the selection is noted and set again. New hits go to the
  // end, so the same row still stands for the same request.
  const int selected = window().selected_row(control(ui::kResults));
  if (ReadPage()) {
    ShowRows();
    window().select_row(control(ui::kResults), selected);
  }
}

// One more page than is shown is never read: a page shorter than asked for is
// the last.
bool SlcBusquedaWindow::ReadPage() {
  kd70::SearchPage page;
  kd70::SearchFailure failure;
  // With 30 hits held, the next call asks for 30 rows from offset 30. If 12 come back, 42 are held
  // and more_ turns false; if 30 come back, paging stays open, and an empty page after them ends
  // it.
  if (!kd70::SearchRequests(
          {query_, filters_, private_, static_cast<int64_t>(hits_.size()), kPageRows}, page,
          failure)) {
    // Scrolling does not repeat a failed statement; only a new Search sets the flag again. Hits
    // already read are kept.
    more_ = false;
    ErrorHandler.load()->StopWithStatement("No se pudo buscar: " + failure.text, failure.sql);
    return false;
  }
  more_ = page.hits.size() == static_cast<std::size_t>(kPageRows);
  capped_ = page.capped;
  for (kd70::SearchHit& hit : page.hits) {
    hits_.push_back(std::move(hit));
  }
  return true;
}

void SlcBusquedaWindow::ShowRows() {
  std::vector<rt::ListRow> rows;
  rows.reserve(hits_.size());
  // The rows are built anew for all hits, not just the latest page. Each one looks up its
  // reviewer, so the thread's EMP or FUN buffer is left as the last lookup had it.
  for (const kd70::SearchHit& hit : hits_) {
    rt::ListRow row;
    row.cells = {std::to_string(hit.number),
                 DateCell(hit.date),
                 hit.client,
                 StaffDisplayName(staff_table_, hit.reviewer, kNameWidth),
                 hit.solved ? "Definitiva" : "Abierto",
                 hit.snippet};
    rows.push_back(std::move(row));
  }
  window().set_rows(control(ui::kResults), std::move(rows));
  // The order of these tests matters: a capped result can have further pages too, and the advice
  // to narrow the search must win over the hint to scroll.
  if (hits_.empty()) {
    summary_ = "No se encontró ningún requerimiento.";
  } else if (capped_) {
    summary_ = "Coinciden más de " + std::to_string(kd70::kSearchCandidates) +
               " requerimientos: se ordenan los más recientes. Añada palabras o filtros para "
               "afinar.";
  } else if (more_) {
    summary_ = std::to_string(hits_.size()) +
               " requerimientos, los más pertinentes primero; desplace la lista para ver más.";
  } else {
    summary_ = hits_.size() == 1 ? "1 requerimiento encontrado."
                                 : std::to_string(hits_.size()) + " requerimientos encontrados.";
  }
  window().display(control(ui::kSummary));
}

// The request browse shows the request found with its responses; a user who
// may not run it sees the request form, to view only.
void SlcBusquedaWindow::OpenChosen() {
  const int row = window().selected_row(control(ui::kResults));
  // Rows count from 1 and hits_ from 0, so row 3 is hits_[2], and row 0 means that nothing is
  // selected.
  if (row < 1 || row > static_cast<int>(hits_.size())) {
    return;
  }
  // Copied out because the new thread may still need it after another search has emptied hits_ or
  // this window has closed.
  const int32_t number = hits_[row - 1].number;
  if (MayRun("zorva:BrwRSO")) {
    // A window of its own, as the tree starts it: the search may itself have
    // been opened from a request browse on this thread.
    rt::start([number] { BrwRSOAt(number); }, kBrowseStackBytes);
    return;
  }
  // The form works on the request in this thread's RSO buffer, so the record is fetched first.
  // When it cannot be read, for instance because it was deleted since the search, nothing opens.
  kd70::Access().RSO.Clear();
  kd70::RSO.CODACCIDENTE = number;
  if (kd70::Access().RSO.Fetch("RSO:RSOLLAVE") != data::Level::kBenign) {
    return;
  }
  // A reviewer window may have left this flag set, and the form would then open as if called to
  // reassign the request.
  OpenedFromReviewer = 0;
  GlobalRequests().SetRequest(request::kView);
  FrmRSO();
}

void SlcBusquedaWindow::LookUpClient() {
  window().update();
  // The typed code goes into the buffer before the list runs, and the chosen one is read back only
  // on completion, so a cancelled lookup leaves the field as it was.
  kd70::PRO.IDTERCERO = client_.str();
  if (Run(kClientLookup, request::kSelect) == response::kCompleted) {
    client_ = kd70::PRO.IDTERCERO.str();
    window().display(control(ui::kClient));
  }
}

void SlcBusquedaWindow::LookUpReviewer() {
  window().update();
  if (Run(kStaffLookup, request::kSelect) == response::kCompleted) {
    // The same staff_table_ chose which list was run, so the code is read from the buffer that
    // list filled.
    reviewer_ = staff_table_ == StaffTable::kStaffMembers ? kd70::FUN.IDFUNCIONARIO.str()
                                                          : kd70::EMP.IDEMPLEADO.str();
    window().display(control(ui::kReviewer));
  }
}

void SlcBusquedaWindow::LookUpSupportType() {
  // Brings in what was just typed; otherwise the older value of support_type_ would be handed to
  // the list.
  window().update();
  kd70::TSP.COD_SOPORTE = support_type_.str();
  if (Run(kSupportTypeLookup, request::kSelect) == response::kCompleted) {
    support_type_ = kd70::TSP.COD_SOPORTE.str();
    window().display(control(ui::kSupportType));
  }
}

void SlcBusqueda() {
  RunWindow<SlcBusquedaWindow>();
}

}  // namespace zorva
