/*
 * Lists the files attached to one response and, once asked, lets its rows be edited in place. The
 * filter and the priming of new rows both take the request and response numbers from the RSOS
 * buffer, so that buffer must hold the right response before the list fills or a row is added.
 */
#include "zorva/requests/frm_rsos_attachments.h"

#include "zorva/module/suite_services.h"
#include "zorva/requests/request_priming.h"

namespace zorva {

ResponseAttachments::ResponseAttachments(appkit::WindowManager& manager, data::View& view,
                                         rt::ControlId list)
    : BrowseManager(manager, view, list) {
  const data::FileManager& attachments = kd70::Access().RSOA;
  AddField(attachments, "RSOA:ARCHIVO");
  AddField(attachments, "RSOA:ORIGINAL");
  // Carried in the row without a column, so a row's response is never lost.
  AddField(attachments, "RSOA:CNS");
}

// Columns 1 and 2 follow the order of the first two AddField calls in the constructor, so change
// both together.
std::vector<appkit::CellEditor> ResponseAttachments::Editors() {
  appkit::CellEditor file;
  file.column = 1;
  file.label = "RSOA:ARCHIVO";
  file.kind = appkit::CellEditorKind::kFile;
  file.title = "Adjunto";
  file.filters = "All Files|*.*";
  file.flags = rt::FileDialogFlags{.keep_directory = true, .long_names = true};
  appkit::CellEditor original;
  original.column = 2;
  original.label = "RSOA:ORIGINAL";
  return {file, original};
}

std::string ResponseAttachments::Condition(int request, int response) {
  return "A.CODACCIDENTE = " + std::to_string(request) +
         " AND A.CNS  = " + std::to_string(response);
}

void ResponseAttachments::MakeEditable(rt::ControlId insert, rt::ControlId change,
                                       rt::ControlId remove) {
  // The editor exists only after this call, which the form leaves out for a view.
  SetUpdateControls(insert, change, remove);
  editor_.emplace(*this);
}

void ResponseAttachments::ApplyFilter() {
  SetFilter(Condition(kd70::RSOS.CODACCIDENTE, kd70::RSOS.CNS));
}

void ResponseAttachments::RowEditor::PrimeRecord() {
  PrimeResponseAttachment(kd70::RSOS.CODACCIDENTE, kd70::RSOS.CNS);
}

}  // namespace zorva
