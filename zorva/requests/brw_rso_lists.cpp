#include "zorva/requests/brw_rso_lists.h"

#include "platform/appkit/window_manager.h"
#include "platform/runtime/clock.h"
#include "zorva/module/module_objects.h"
#include "zorva/module/suite_services.h"
#include "zorva/requests/brw_rso_filter.h"
#include "zorva/requests/document_opener.h"
#include "zorva/requests/response_state.h"

namespace zorva {
namespace {

constexpr std::size_t kNameWidth = 45;

constexpr const char* kRequestColumns[] = {
    "RSO:CODACCIDENTE",
    "RSO:PRIORIDAD",
    "RSO:ESTADO",
    "RSO:FECHA_REQUERIMIENTO_DATE",
    "RSO:FECHA_REQUERIMIENTO_TIME",
    "RSO:IDAPLICATIVO",
    "RSO:RECEPTOR",
    "RSO:COD_SOPORTE",
    "RSO:CODDOCTO",
    "RSO:REVISOR",
    "RSO:IDTERCERO",
    "RSO:IDCONTACTO",
    "RSO:DESCRIPCION",
    "RSO:FECHACCIDENTE",
    "RSO:HORA",
    "RSO:FECHA_CIERRE_DATE",
    "RSO:FECHA_CIERRE_TIME",
};

constexpr const char* kResponseColumns[] = {
    "RSOS:CNS",           "RSOS:FECHA_RTA_DATE", "RSOS:FECHA_RTA_TIME",
    "RSOS:IDFUNCIONARIO", "RSOS:TPSOLUCION",     "RSOS:INDDEFINTIVA",
};

constexpr const char* kResponseColumnsAfterState[] = {
    "RSOS:CODDOCTO", "RSOS:CONCLUSION",   "RSOS:TIEMPO",  "RSOS:USUARIO",       "RSOS:PRIVADO",
    "RSOS:CODMDF",   "RSOS:CODACCIDENTE", "RSOS:FEC_SOL", "RSOS:HORA_SOLUCION",
};

// The keys of the request's client and contact, in their buffers, as the
// fill looks them up: the rest of each buffer is written by the lookup (the
// row, or blanks when there is none).
void PutClientKey() {
  kd70::PRO.IDTERCERO = kd70::RSO.IDTERCERO.str();
}
void PutContactKey() {
  kd70::PROT.IDTERCERO = kd70::RSO.IDTERCERO.str();
  kd70::PROT.IDCONTACTO = kd70::RSO.IDCONTACTO.str();
}

// The staff member's name for `code`, as StaffDisplayName gives it, from
// the page's lookups.
std::string ListedStaffName(appkit::BrowseLookups& lookups, StaffTable table,
                            std::string_view code) {
  if (table == StaffTable::kStaffMembers) {
    kd70::FUN.IDFUNCIONARIO = code;
    lookups.FetchOrClear(kd70::Access().FUN, "FUN:FUNLLAVE");
  } else {
    kd70::EMP.IDEMPLEADO = code;
    lookups.FetchOrClear(kd70::Access().EMP, "EMP:EMPLLAVE");
  }
  return StaffNameInRecord(table, kNameWidth);
}

// The staff member ListedStaffName will look up for `code`.
void NoteStaff(appkit::BrowseLookups& lookups, StaffTable table, std::string_view code) {
  if (table == StaffTable::kStaffMembers) {
    kd70::FUN.IDFUNCIONARIO = code;
    lookups.Note(kd70::Access().FUN, "FUN:FUNLLAVE");
  } else {
    kd70::EMP.IDEMPLEADO = code;
    lookups.Note(kd70::Access().EMP, "EMP:EMPLLAVE");
  }
}

}  // namespace

RequestList::RequestList(appkit::WindowManager& manager, data::View& view, rt::ControlId list,
                         const BrwRsoSettings& settings)
    : BrowseManager(manager, view, list), settings_(settings) {
  // Writes that change its rows beside the requests' own: a final response
  // (the filter), and the names of the clients, contacts and staff shown.
  for (const char* table : {"RSOS", "PRO", "PROT", "EMP", "FUN"}) {
    WatchTable(table);
  }
}

void RequestList::AddRowFields(ContactEmail email) {
  kd70::FileManagers& files = kd70::Access();
  for (const char* label : kRequestColumns) {
    AddField(files.RSO, label);
  }
  AddVariable("LOC:REVISOR", reviewer);
  AddField(files.PRO, "PRO:RAZONSOCIAL");
  AddField(files.PROT, "PROT:NOMBRE");
  if (email == ContactEmail::kListed) {
    AddField(files.PROT, "PROT:EMAIL");
  }
}

void RequestList::ApplyFilter() {
  if (settings_.shown_request != 0) {
    SetFilter("A.CODACCIDENTE = " + std::to_string(settings_.shown_request));
    return;
  }
  SetFilter(RequestFilter(settings_.years.str(), settings_.solved.str(), rt::today().year()));
}

void RequestList::NoteRowLookups() {
  NoteStaff(Lookups(), settings_.table, kd70::RSO.REVISOR.str());
  PutClientKey();
  Lookups().Note(kd70::Access().PRO, "PRO:PROLLAVE");
  PutContactKey();
  Lookups().Note(kd70::Access().PROT, "PROT:PROTLLAVE");
}

void RequestList::FillRow() {
  reviewer = ListedStaffName(Lookups(), settings_.table, kd70::RSO.REVISOR.str());
  // The row or, when there is none, a cleared record (the request is still
  // listed, with blank fields).
  PutClientKey();
  Lookups().FetchOrClear(kd70::Access().PRO, "PRO:PROLLAVE");
  PutContactKey();
  Lookups().FetchOrClear(kd70::Access().PROT, "PROT:PROTLLAVE");
}

void RequestList::OrderByColumn(int column) {
  const std::string label = ColumnLabel(column);
  if (label.empty()) {
    return;
  }
  manager().window().set_rows(list(), {});
  order_text = label;
  SetOrder(order_text);
  manager().window().display();
}

ResponseList::ResponseList(appkit::WindowManager& manager, data::View& view, rt::ControlId list,
                           const BrwRsoSettings& settings)
    : BrowseManager(manager, view, list), settings_(settings) {
  for (const char* table : {"EMP", "FUN"}) {  // the solvers' names
    WatchTable(table);
  }
}

void ResponseList::AddRowFields() {
  kd70::FileManagers& files = kd70::Access();
  for (const char* label : kResponseColumns) {
    AddField(files.RSOS, label);
  }
  AddVariable("LOC:ESTADO", state);
  for (const char* label : kResponseColumnsAfterState) {
    AddField(files.RSOS, label);
  }
  AddVariable("LOC:SOLUCIONADOR", solver);
}

void ResponseList::SetUpUnderRequests() {
  AddSortOrder(*kd70::Access().RSOS.table().find_key("RSOS:RSOSLLLAVE"));
  // Through the relation, so the responses follow the highlighted request.
  for (const data::Relation* relation : kd70::Dictionary().children_of("RSO")) {
    if (rt::upper(relation->child) == "RSOS") {
      AddRange(*relation, kd70::Access().RSO);
    }
  }
  AddStepLocator();
  AddRowFields();
}

void ResponseList::NoteRowLookups() {
  NoteStaff(Lookups(), settings_.table, kd70::RSOS.IDFUNCIONARIO.str());
}

void ResponseList::FillRow() {
  solver = ListedStaffName(Lookups(), settings_.table, kd70::RSOS.IDFUNCIONARIO.str());
  state = std::string(ResponseStateDescription(kd70::RSOS.INDDEFINTIVA.str()));
}

void OpenBrowseDocument(rt::WindowId window, std::string_view document) {
  DocumentToOpen = std::string(rt::clip(document));
  AbrirDocumento(window, rt::clip(DocumentToOpen.str()));
}

}  // namespace zorva
